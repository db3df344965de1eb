#include "commands/backup/start_up_recovery.h"

#include <cstdio>

#include "commands/backup/change_journal.h"
#include "commands/backup/item_replacement.h"
#include "commands/backup/level_name.h"
#include "commands/storage/backup_folders.h"
#include "platform/utf8_path.h"

namespace emberkeep {

void recover_backups_at_start_up(const Path& server_folder) {
  // First, as the hidden backups that the changes moved items into are among the leftovers.
  recover_interrupted_changes(server_folder);
  remove_partial_backups(server_folder);
  for (const Path& entry : list_folder(server_folder).value_or(std::vector<Path>())) {
    const std::string name = entry.filename().string();
    if (!name.starts_with(k_world_import_staging_prefix) && !is_replacement_copy_name(name)) continue;
    const Result<> removed = remove_tree(entry);
    std::fprintf(stderr, "Emberkeep: %s: %s\n",
                 removed ? "중단된 작업이 남긴 임시 폴더를 지웠습니다" : "중단된 작업이 남긴 임시 폴더를 지우지 못했습니다",
                 utf8_of_path(entry).c_str());
  }
}

}  // namespace emberkeep
