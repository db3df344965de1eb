#pragma once

#include "platform/file_descriptor.h"
#include "platform/files.h"

namespace emberkeep {

/// Keeps every other `FolderLock` of the same folder, in any process, waiting for as long as it lives. It
/// leaves no file behind and ends with its process. Where the folder cannot be locked it holds nothing.
class FolderLock {
 public:
  explicit FolderLock(const Path& folder);

 private:
  FileDescriptor folder_;
};

}  // namespace emberkeep
