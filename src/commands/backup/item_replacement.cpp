/*
 * Swaps a server's file or folder for its backup copy through a hidden temporary beside the
 * target. The file and folder variants differ in the copy step they hand to one shared routine,
 * which fixes the order of copy, move aside and rename.
 */
#include "commands/backup/item_replacement.h"

#include <functional>
#include <string>

#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"

namespace emberkeep {
namespace {

/// Ends the hidden name of a replacement's copy.
constexpr std::string_view k_copy_suffix = "-restore";

Result<> replace_through_temporary(const Path& target, const Path& aside, const char* prefix,
                                   const std::function<Result<>(const Path&)>& copy_to) {
  const Path parent = target.parent_path();
  if (parent.empty() || !target.has_filename()) return fail("복원 대상 폴더를 찾을 수 없습니다.");
  EK_TRY(create_folders(parent));
  // Lies in the target's own folder, so the last step is a rename within one folder.
  const Path temporary = parent / ("." + generate_id(prefix) + std::string(k_copy_suffix));
  Result<> replaced = copy_to(temporary);
  // The old item moves only after the copy has succeeded, so a failed copy leaves the target as it
  // was. If the last rename fails, the old item stays at `aside`; putting it back is left to the
  // caller.
  if (replaced) replaced = move_aside_if_exists(target, aside);
  if (replaced) replaced = rename_path(temporary, target);
  if (!replaced) std::ignore = remove_tree(temporary);
  return replaced;
}

}  // namespace

Result<> replace_file_from_backup(const Path& source, const Path& target, const Path& aside) {
  return replace_through_temporary(target, aside, "file",
                                   [&](const Path& temporary) { return copy_file_over(source, temporary); });
}

Result<> replace_folder_from_backup(const Path& source, const Path& target, const Path& aside) {
  if (!is_folder(source)) return fail("복원할 폴더가 없습니다: " + source.string());
  return replace_through_temporary(target, aside, "folder", [&](const Path& temporary) -> Result<> {
    // The hidden name is new, so the copy merges into nothing.
    EK_TRY(create_folders(temporary));
    return copy_dir_recursive(source, temporary);
  });
}

Result<> move_aside_if_exists(const Path& target, const Path& aside) {
  // Nothing to move counts as success, so an item the server lacks can still be brought in.
  if (!path_or_link_exists(target)) return {};
  return rename_path(target, aside);
}

bool is_replacement_copy_name(std::string_view name) {
  for (const std::string_view prefix : {".file-", ".folder-"}) {
    if (!name.starts_with(prefix) || !name.ends_with(k_copy_suffix)) continue;
    // ".file-17-restore" has 16 characters, less 6 and 8 leaves "17". In ".file-restore" prefix
    // and suffix share a hyphen: the count wraps round, `substr` yields "restore", and the digit
    // check refuses it.
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - k_copy_suffix.size());
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) return true;
  }
  return false;
}

}  // namespace emberkeep
