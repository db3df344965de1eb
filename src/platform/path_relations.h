#pragma once

#include "platform/files.h"

// Where paths lead, whether or not anything is there yet.

namespace emberkeep {

/// `path` as an absolute path without ".", ".." or a final separator, with the links in its existing part
/// followed.
[[nodiscard]] Path resolved_path(const Path& path);

/// Whether `path` is `folder` or lies inside it, once both are resolved.
[[nodiscard]] bool is_at_or_below(const Path& path, const Path& folder);

}  // namespace emberkeep
