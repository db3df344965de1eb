#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/models/record.h"

namespace emberkeep {

/// Payload of "server-log".
struct ConsoleLine {
  std::string server_id;
  std::string line;
  std::string at;

  EK_RECORD(ConsoleLine, server_id, line, at);
};

/// The console line that a page gets in place of `skipped` lines that it fell too far behind to be sent.
inline std::string console_gap_line(size_t skipped) {
  return "Emberkeep: 화면이 따라오지 못해 콘솔 줄 " + std::to_string(skipped) +
         "개를 건너뛰었습니다. 전체 내용은 logs/emberkeep-console.log에 있습니다.";
}

/// Payload of "server-status".
struct ServerStatusChange {
  std::string server_id;
  std::string status;
  std::string at;

  EK_RECORD(ServerStatusChange, server_id, status, at);
};

/// Payload of "download-progress".
struct DownloadProgress {
  std::string server_id;
  std::string label;
  /// Percent. It is 100 only once the verified jar is in place.
  uint8_t progress = 0;

  EK_RECORD(DownloadProgress, server_id, label, progress);
};

}  // namespace emberkeep
