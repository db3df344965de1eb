#pragma once

#include <windows.h>

#include <optional>

#include "platform/tree_copy.h"

// For the platform layer's own use.
namespace emberkeep {

/// What an opened entry's handle shows of it.
struct EntryShape {
  DWORD attributes = 0;
  /// Meaningful only with FILE_ATTRIBUTE_REPARSE_POINT.
  DWORD reparse_tag = 0;
  /// Whether its data is a file's on a disk, not a device's or a pipe's.
  bool on_disk = true;
};

/// Why a tree copy leaves the entry out, or none when it copies it: a reparse point that leads elsewhere (a
/// symbolic link, a junction, a WSL link) is a link; the special files of WSL and AF_UNIX sockets are what
/// they stand for; a reparse point that keeps a file's data (a cloud file, a deduplicated file) is copied.
[[nodiscard]] std::optional<LeftOutKind> left_out_kind(const EntryShape& shape);

}  // namespace emberkeep
