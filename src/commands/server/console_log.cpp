#include "commands/server/console_log.h"

#include <tuple>

#include "commands/models/events.h"
#include "commands/models/terminal_escapes.h"
#include "commands/models/text.h"
#include "commands/models/utf8.h"
#include "commands/storage/log_tail.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"

namespace emberkeep {
namespace {

constexpr uint64_t k_default_max_lines = 800;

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
    // The page shows text; the file keeps what the server wrote.
    event.line = strip_ansi_escapes(line);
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
  EK_TRY_ASSIGN(std::vector<std::string> lines,
                read_last_lines(log, max_lines.value_or(k_default_max_lines)));
  // A line that is being written may end in the middle of a character.
  for (std::string& line : lines) line = strip_ansi_escapes(to_utf8_lossy(line));
  return lines;
}

}  // namespace emberkeep
