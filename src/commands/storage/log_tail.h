#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The longest line that a tail keeps whole.
inline constexpr size_t k_max_tail_line_bytes = 1 << 20;

/// The last `count` lines of a regular file, as `last_lines` splits them. The file is read from its end in
/// blocks, so memory and time follow what is given, not the file's size: a line longer than `max_line_bytes`
/// keeps only its end, from a character's start, and is the oldest line given. Anything that is not a regular
/// file fails unread.
[[nodiscard]] Result<std::vector<std::string>> read_last_lines(const Path& file, size_t count,
                                                               size_t max_line_bytes = k_max_tail_line_bytes);

}  // namespace emberkeep
