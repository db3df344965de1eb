#pragma once

#include <chrono>
#include <optional>

#include "platform/file_descriptor.h"
#include "platform/files.h"

namespace emberkeep {

/// Keeps every other `FolderLock` of the same folder, in any process, waiting for as long as it lives. It
/// leaves no file in the folder and ends with its process (a program that this process runs never inherits
/// it). On Windows a small lock file of its own stays in the user's temporary folder.
/// Where the folder cannot be locked it holds nothing.
class FolderLock {
 public:
  explicit FolderLock(const Path& folder);

  /// Like the constructor, but waits no longer than `patience`: none when another lock of the folder is
  /// held all that time.
  [[nodiscard]] static std::optional<FolderLock> try_lock(const Path& folder,
                                                          std::chrono::milliseconds patience);

 private:
  explicit FolderLock(FileDescriptor folder) : folder_(std::move(folder)) {}

  FileDescriptor folder_;
};

}  // namespace emberkeep
