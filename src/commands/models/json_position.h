#pragma once

#include <span>
#include <string>
#include <string_view>

namespace emberkeep {

/// " at line L column C" for the byte at `offset`. Both count from 1; columns count bytes. `hidden_columns`:
/// bytes that were on that line before `offset` but are missing from `text`.
[[nodiscard]] std::string describe_position(std::string_view text, size_t offset, size_t hidden_columns = 0);

/// Where a value begins in `text`, which must be valid JSON up to there. `path` holds the positions of the
/// members or elements that lead to the value, outermost first.
[[nodiscard]] size_t offset_of_value(std::string_view text, std::span<const size_t> path);

}  // namespace emberkeep
