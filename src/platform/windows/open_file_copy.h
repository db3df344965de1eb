#pragma once

#include "platform/files.h"
#include "platform/result.h"
#include "platform/windows/handle.h"

// For the platform layer's own use.
namespace emberkeep::windows {

/// Whether the two are one file: the same volume and the same index on it.
[[nodiscard]] inline bool same_file(const BY_HANDLE_FILE_INFORMATION& left,
                                    const BY_HANDLE_FILE_INFORMATION& right) {
  return left.dwVolumeSerialNumber == right.dwVolumeSerialNumber &&
         left.nFileIndexHigh == right.nFileIndexHigh && left.nFileIndexLow == right.nFileIndexLow;
}

/// Opens a file for reading as every file of this layer is opened, waiting a moment for a handle that holds
/// it without sharing reading (`retry_while_held`). `flags` are CreateFileW's.
[[nodiscard]] Handle open_source_file(const Path& path, DWORD flags = FILE_ATTRIBUTE_NORMAL);

/// Replaces the content of the file at `to`, created when missing, with that of the regular file open as
/// `source`. Refuses a source that is no file on a disk, and a target that is the source itself.
[[nodiscard]] Result<> copy_open_file(const Handle& source, const Path& to);

}  // namespace emberkeep::windows
