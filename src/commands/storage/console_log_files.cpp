/*
 * Builds the paths of a server's console log and its rotated part, side by side in `logs`, without
 * touching the disk.
 */
#include "commands/storage/console_log_files.h"

namespace emberkeep {

Path console_log_path(const Path& server_folder) {
  return server_folder / "logs" / "emberkeep-console.log";
}

Path rotated_console_log_path(const Path& server_folder) {
  return server_folder / "logs" / "emberkeep-console.log.1";
}

}  // namespace emberkeep
