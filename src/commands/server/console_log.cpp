#include "commands/server/console_log.h"

#include <tuple>

#include "commands/models/events.h"
#include "commands/models/text.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"

namespace emberkeep {
namespace {

constexpr uint64_t k_default_max_lines = 800;

/// Reads ever more of the file's end until that holds the lines: a long run's log can be very large.
Result<std::vector<std::string>> read_last_lines(const Path& file, size_t count) {
  for (size_t size = 256 * 1024;; size *= 8) {
    EK_TRY_ASSIGN(const std::string end, read_file_end(file, size));
    const auto lines = last_lines(end, count);
    const bool first_may_be_cut = end.size() >= size && !lines.empty() && lines.front().data() == end.data();
    if (first_may_be_cut) continue;

    std::vector<std::string> texts;
    // A line that is being written may end in the middle of a character.
    for (const std::string_view line : lines) texts.push_back(to_utf8_lossy(line));
    return texts;
  }
}

}  // namespace

Path console_log_path(const Path& server_folder) {
  return server_folder / "logs" / "emberkeep-console.log";
}

Result<> reset_console_log(const Path& server_folder) {
  return remove_file(console_log_path(server_folder));
}

void append_console_lines(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                          std::span<const std::string> lines) {
  if (lines.empty()) return;
  const Path log = console_log_path(server_folder);
  if (create_folders(log.parent_path())) std::ignore = append_to_file(log, join(lines, "\n") + "\n");

  ConsoleLine event{.server_id = server_id, .at = now_rfc3339()};
  for (const std::string& line : lines) {
    event.line = line;
    app.emit("server-log", event);
  }
}

void append_console_line(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                         const std::string& line) {
  append_console_lines(app, server_id, server_folder, {&line, 1});
}

Result<std::vector<std::string>> read_console_log(const std::string& server_id,
                                                  std::optional<uint64_t> max_lines) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path log = console_log_path(server.path);
  if (!path_exists(log)) return {};
  return read_last_lines(log, max_lines.value_or(k_default_max_lines));
}

}  // namespace emberkeep
