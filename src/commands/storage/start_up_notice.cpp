#include "commands/storage/start_up_notice.h"

#include <cstdio>
#include <string>

#include "commands/storage/console_log_files.h"
#include "platform/utf8_path.h"

namespace emberkeep {

void report_start_up_notice(const Path& server_folder, std::string_view text) {
  const std::string line = "Emberkeep: " + std::string(text);
  std::fprintf(stderr, "%s (%s)\n", line.c_str(), utf8_of_path(server_folder).c_str());
  const Path log = console_log_path(server_folder);
  // No server runs yet, so nothing else writes the log at this moment.
  if (create_folders(log.parent_path())) std::ignore = append_to_file(log, line + "\n");
}

}  // namespace emberkeep
