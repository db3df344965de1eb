/*
 * Binds the command names of backups, restores and worlds to the functions that carry them out.
 * Each entry also names the arguments its handler takes; the shared `AppState` of a handler that
 * has one gets no name here.
 */
#include "commands/backup/commands.h"

#include "commands/backup/backup_sets.h"
#include "commands/backup/restore_backup.h"
#include "commands/backup/world_import.h"
#include "commands/backup/world_list.h"
#include "commands/dispatch/binding.h"

namespace emberkeep {

CommandTable backup_commands() {
  return {
      task_command("create_backup", create_backup_command, "serverId", "kind"),
      main_command("list_backups", list_backups, "serverId"),
      // Answers null once restored.
      task_command(
          "restore_backup",
          +[](AppState& state, const std::string& server_id,
              const std::string& backup_id) -> Result<std::nullopt_t> {
            // A failed restore leaves with its error here, so the null below is reached only after
            // success.
            EK_TRY(restore_backup(state, server_id, backup_id));
            return std::nullopt;
          },
          "serverId", "backupId"),
      main_command("list_worlds", list_worlds, "serverId"),
      main_command("select_world_folder", select_world_folder),
      task_command("import_world", import_world, "serverId", "sourcePath"),
  };
}

}  // namespace emberkeep
