/*
 * Takes a snapshot of a folder and its ancestors before a creation starts, and later deletes what
 * that snapshot does not hold. The constructor has to run before anything is made on disk, because
 * undo compares with what it saw then.
 */
#include "commands/core/creation_record.h"

#include <filesystem>
#include <system_error>
#include <tuple>

namespace emberkeep {

CreationRecord::CreationRecord(Path folder)
    : folder_(std::move(folder)), folder_existed_(path_exists(folder_)) {
  if (folder_existed_) {
    if (const auto entries = list_folder(folder_)) entries_before_.insert(entries->begin(), entries->end());
    return;
  }
  // For a/b/c/server with only a present, this collects a/b/c and then a/b, so that undo empties
  // each parent before its turn comes. The root ends the walk, being its own parent.
  for (Path parent = folder_.parent_path();
       !parent.empty() && parent != parent.parent_path() && !path_exists(parent) && !is_link(parent);
       parent = parent.parent_path()) {
    missing_parents_.push_back(parent);
  }
}

void CreationRecord::undo() const {
  if (!folder_existed_) {
    std::ignore = remove_tree(folder_);
    std::error_code ignored;
    // Removes only a folder that is empty, so nothing that someone else put there meanwhile is lost.
    for (const Path& parent : missing_parents_) std::filesystem::remove(parent, ignored);
    return;
  }
  // Listing through a link put here meanwhile would delete entries of some other folder.
  if (!is_folder(folder_) || is_link(folder_)) return;
  const auto entries = list_folder(folder_);
  if (!entries) return;
  for (const Path& entry : *entries) {
    if (!entries_before_.contains(entry)) std::ignore = remove_tree(entry);
  }
}

}  // namespace emberkeep
