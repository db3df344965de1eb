#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// Files as they were before a save that writes several of them, so that a save that fails halfway leaves
/// them all as they were.
class FilesBeforeSave {
 public:
  /// Keeps what `file` holds now, or that it is absent. A file kept once is not read again.
  [[nodiscard]] Result<> keep(const Path& file);

  /// Gives every kept file its old content again, the last kept first, and deletes those that were absent.
  /// Goes on past a file it cannot put back.
  void put_back() const;

 private:
  std::vector<std::pair<Path, std::optional<std::string>>> files_;
};

}  // namespace emberkeep
