#pragma once

#include <vector>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// What an entry that a tree copy left out is.
enum class LeftOutKind {
  Pipe,
  Socket,
  Device,
  /// A symbolic link or a junction where links cannot be made (Windows asks a privilege for it).
  Link,
};

/// An entry of the source that a tree copy did not copy, and why.
struct LeftOutEntry {
  Path path;
  LeftOutKind kind;

  bool operator==(const LeftOutEntry&) const = default;
};

/// Merges the folder `source` into `destination` (created with its parents) and tells what it left out; does
/// nothing when `source` is missing. `source` itself is followed when it is a link. Inside it nothing is
/// followed: a symbolic link is made again as a link to the same target text (on Windows it is left out, as
/// is a junction); a named pipe, a socket or a device is left out and never opened; a regular file is
/// opened without following a link and without waiting, and copied only when the opened entry is still a
/// regular file. Files at the destination are replaced, a link there is replaced rather than written
/// through, other entries there stay. The destination's own folder is never entered when it lies inside
/// `source`. The first failure ends the copy; what was copied before stays.
[[nodiscard]] Result<std::vector<LeftOutEntry>> copy_tree(const Path& source, const Path& destination);

}  // namespace emberkeep
