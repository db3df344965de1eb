/*
 * Finds where a value stands by scanning the text again, since the parsed values carry no offsets,
 * and words an offset as line and column.
 */
#include "commands/models/json_position.h"

#include <algorithm>

namespace emberkeep {
namespace {

/// The offset behind the next `separator` that is neither in a string nor in a nested value.
size_t skip_past(char separator, std::string_view text, size_t offset) {
  int depth = 0;
  bool in_string = false;
  while (offset < text.size()) {
    const char character = text[offset++];
    if (character == '"') {
      in_string = !in_string;
    } else if (in_string) {
      // Steps over the escaped character, so that the quote in `\"` does not end the string.
      if (character == '\\') ++offset;
    } else if (character == '[' || character == '{') {
      ++depth;
    } else if (character == ']' || character == '}') {
      --depth;
    } else if (character == separator && depth == 0) {
      break;
    }
  }
  return offset;
}

size_t skip_white_space(std::string_view text, size_t offset) {
  // The search gives `npos` when only white space is left; the minimum makes that the text's end.
  return std::min(text.find_first_not_of(" \t\r\n", offset), text.size());
}

}  // namespace

std::string describe_position(std::string_view text, size_t offset, size_t hidden_columns) {
  const std::string_view before = text.substr(0, offset);
  const size_t last_break = before.rfind('\n');
  const size_t line_start = last_break == std::string_view::npos ? 0 : last_break + 1;
  return " at line " + std::to_string(std::ranges::count(before, '\n') + 1) + " column " +
         std::to_string(before.size() - line_start + hidden_columns + 1);
}

// In `{"a":1,"b":[2,3]}` the path 1, 1 passes one comma to offset 7 and the colon to 11, then
// inside the array one comma to 14, the `3`.
size_t offset_of_value(std::string_view text, std::span<const size_t> path) {
  size_t offset = skip_white_space(text, 0);
  for (const size_t position : path) {
    const bool in_object = text[offset++] == '{';
    for (size_t skipped = 0; skipped < position; ++skipped) offset = skip_past(',', text, offset);
    if (in_object) offset = skip_past(':', text, offset);
    offset = skip_white_space(text, offset);
  }
  return offset;
}

}  // namespace emberkeep
