#pragma once

#include <set>
#include <vector>

#include "platform/files.h"

namespace emberkeep {

/// What a server creation adds to the disk, so that a failed creation can take exactly that away again.
/// Made before the first folder is created; it notes which of the folder's entries and which of its parents
/// are there already.
class CreationRecord {
 public:
  explicit CreationRecord(Path folder);

  /// Removes what the creation added: a folder that is new goes whole, and so do the parents made for it
  /// while they are empty; a folder that existed keeps the entries it had and loses all others. Reports
  /// nothing.
  void undo() const;

 private:
  Path folder_;
  bool folder_existed_;
  std::set<Path> entries_before_;
  /// The missing parents, the deepest first.
  std::vector<Path> missing_parents_;
};

}  // namespace emberkeep
