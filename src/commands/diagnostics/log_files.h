#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/models/list_items.h"
#include "commands/models/server_instance.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The refusal for a log's place that holds something else than a regular file, such as a link to a device.
inline constexpr const char* k_not_a_log_file = "로그 위치에 일반 파일이 아닌 것이 있어 읽지 않았습니다.";

/// Where the Minecraft server itself writes its log and its crash reports. Neither need exist.
[[nodiscard]] Path latest_log_path(const ServerInstance& server);
[[nodiscard]] Path crash_reports_folder(const ServerInstance& server);

/// The files that lie directly in the server's `logs` and `crash-reports` folders, newest first.
/// A missing folder adds nothing; one that cannot be listed is an error.
[[nodiscard]] Result<std::vector<ServerLogFile>> list_server_logs(const std::string& server_id);

/// The last `max_lines` lines of `latest.log` joined with line feeds (bytes that are not UTF-8 replaced), or
/// a sentence saying that there is no such file yet. Reads no more of the file than those lines. Fails for
/// anything that is not a regular file.
[[nodiscard]] Result<std::string> read_latest_log_text(const std::string& server_id, uint64_t max_lines);

}  // namespace emberkeep
