#pragma once

#include <optional>

#include "platform/files.h"

namespace emberkeep {

/// Whether no other user could have written `file` or put it there: it and every folder above it, up to
/// `home` (or the root), belong to this user or to root and can be written by nobody else. A folder of
/// root's with the sticky bit, such as /tmp, ends the walk, since nobody else can replace what lies in it.
/// Links are resolved first. False whenever something cannot be examined.
[[nodiscard]] bool is_safe_from_other_users(const Path& file, const std::optional<Path>& home);

}  // namespace emberkeep
