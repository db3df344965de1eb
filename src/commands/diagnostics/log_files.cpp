/*
 * Finds a server's log and crash-report files by its id, lists them and reads the end of the
 * latest log. Both public readers first resolve the id with find_server, and an unknown server
 * ends the call there. The listing gathers two folders into one vector before sorting it.
 */
#include "commands/diagnostics/log_files.h"

#include <algorithm>
#include <functional>

#include "commands/models/text.h"
#include "commands/models/utf8.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/log_tail.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

Path logs_folder(const ServerInstance& server) {
  return path_from_utf8(server.path) / "logs";
}

// Appends to `files`, so one vector can serve several folders. If a folder cannot be listed, the
// caller's whole listing fails, even when the other folder was read.
Result<> collect_log_files(const Path& folder, const std::string& kind, std::vector<ServerLogFile>& files) {
  if (!path_exists(folder)) return {};
  EK_TRY_ASSIGN(const std::vector<Path> entries, list_folder(folder));
  for (const Path& entry : entries) {
    const auto size = file_size_bytes(entry);
    const auto modified = modified_time(entry);
    // A running server may rotate a log away while it is being looked at.
    if (!is_file(entry) || !size || !modified) continue;
    files.push_back({.name = to_utf8_lossy(entry.filename().string()),
                     .path = to_utf8_lossy(entry.string()),
                     .size_bytes = *size,
                     .modified_at = format_rfc3339(*modified),
                     .kind = kind});
  }
  return {};
}

}  // namespace

Path latest_log_path(const ServerInstance& server) {
  return logs_folder(server) / "latest.log";
}

Path crash_reports_folder(const ServerInstance& server) {
  return path_from_utf8(server.path) / "crash-reports";
}

Result<std::vector<ServerLogFile>> list_server_logs(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  std::vector<ServerLogFile> files;
  EK_TRY(collect_log_files(logs_folder(server), "log", files));
  EK_TRY(collect_log_files(crash_reports_folder(server), "crash", files));
  // Compares the formatted time text, so the order relies on format_rfc3339 writing times that
  // sort as text. Being stable, it keeps logs ahead of crash reports with an equal stamp.
  std::ranges::stable_sort(files, std::greater(), &ServerLogFile::modified_at);
  return files;
}

Result<std::string> read_latest_log_text(const std::string& server_id, uint64_t max_lines) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path log = latest_log_path(server);
  if (!path_exists(log)) return "latest.log 파일이 아직 없습니다. 서버를 한 번 실행하면 로그가 생성됩니다.";
  if (!is_file(log)) return fail(k_not_a_log_file);

  const auto lines = read_last_lines(log, max_lines);
  // Looks at the path again, because the file may have been replaced since the check above; the
  // refusal then takes the place of the read error.
  if (!lines) return fail(is_file(log) ? lines.error() : k_not_a_log_file);
  std::string text = join(*lines, "\n");
  if (!is_valid_utf8(text)) return fail("stream did not contain valid UTF-8");
  return text;
}

}  // namespace emberkeep
