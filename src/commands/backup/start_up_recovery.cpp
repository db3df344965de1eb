#include "commands/backup/start_up_recovery.h"

#include "commands/backup/change_journal.h"
#include "commands/backup/item_replacement.h"
#include "commands/backup/level_name.h"
#include "commands/storage/backup_folders.h"
#include "platform/utf8_path.h"

namespace emberkeep {

void recover_backups_at_start_up(const Path& server_folder) {
  // First, as the hidden backups that the changes moved items into are among the leftovers; those whose
  // journal stayed still hold what the user would miss.
  recover_interrupted_changes(server_folder);
  remove_partial_backups(server_folder,
                         [&](const Path& hidden) { return has_journal(server_folder, hidden); });
  for (const Path& entry : list_folder(server_folder).value_or(std::vector<Path>())) {
    const std::string name = entry.filename().string();
    if (!name.starts_with(k_world_import_staging_prefix) && !is_replacement_copy_name(name) &&
        !is_left_behind_aside(server_folder, name)) {
      continue;
    }
    remove_left_behind(entry, "임시 폴더를");
  }
}

}  // namespace emberkeep
