/*
 * Finds a free folder name by trying to create each candidate in turn, so no separate existence
 * check comes before the creation; an error ends the search.
 */
#include "commands/backup/exclusive_folder.h"

#include <string>

namespace emberkeep {

Result<Path> create_exclusive_folder(const Path& parent, std::string_view name) {
  EK_TRY(create_folders(parent));
  for (int number = 1;; ++number) {
    Path folder = parent / (std::string(name) + (number == 1 ? "" : "_" + std::to_string(number)));
    EK_TRY_ASSIGN(const bool created, create_new_folder(folder));
    if (created) return folder;
  }
}

}  // namespace emberkeep
