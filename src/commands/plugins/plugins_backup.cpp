/*
 * Copies a server's `plugins` folder for safekeeping: `make_backup_folder` settles the target
 * folder, and the recursive copy is handed to it as a callback.
 */
#include "commands/plugins/plugins_backup.h"

#include "commands/storage/backup_folders.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/time_stamps.h"

namespace emberkeep {

Result<std::optional<Path>> backup_plugins_folder(const Path& server_folder) {
  const Path plugins = server_folder / "plugins";
  // A missing folder is a success without a path, not an error.
  if (!path_exists(plugins)) return std::nullopt;
  EK_TRY_ASSIGN(Path copy, make_backup_folder(server_folder / "backups" / "plugins", file_timestamp(),
                                              [&](const Path& folder) { return copy_dir_recursive(plugins, folder); }));
  return copy;
}

}  // namespace emberkeep
