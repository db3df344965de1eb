#pragma once

#include <cstdint>
#include <string>

#include "commands/models/record.h"

namespace emberkeep {

/// Payload of "server-log".
struct ConsoleLine {
  std::string server_id;
  std::string line;
  std::string at;

  EK_RECORD(ConsoleLine, server_id, line, at);
};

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
