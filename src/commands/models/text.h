#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/utf8.h"

// Every returned view points into the argument.
namespace emberkeep {

/// Whether the character has Unicode's White_Space property.
[[nodiscard]] bool is_white_space(char32_t character);

/// `text` without Unicode white space at its start, its end, or both.
[[nodiscard]] std::string_view trim_start(std::string_view text);
[[nodiscard]] std::string_view trim_end(std::string_view text);
[[nodiscard]] std::string_view trim(std::string_view text);

/// `text` without any of the ASCII `characters` at either end.
[[nodiscard]] std::string_view trim_characters(std::string_view text, std::string_view characters);

/// Whether `text` is empty or only white space.
[[nodiscard]] bool is_blank(std::string_view text);

/// Changes only the letters A to Z.
[[nodiscard]] std::string to_ascii_lower(std::string_view text);
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view left, std::string_view right);

/// The pieces between the (non-empty) separators, empty ones included: there is always at least one.
[[nodiscard]] std::vector<std::string_view> split(std::string_view text, std::string_view separator);

/// The runs of characters between white space; none is empty.
[[nodiscard]] std::vector<std::string_view> split_white_space(std::string_view text);

/// The lines of `text` without their "\n" or "\r\n". A final line break starts no further line.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

/// The last `count` of `split_lines`, found without looking at the text before them.
[[nodiscard]] std::vector<std::string_view> last_lines(std::string_view text, size_t count);

/// The texts of `pieces` with `separator` between them.
template <typename Range>
[[nodiscard]] std::string join(const Range& pieces, std::string_view separator) {
  std::string joined;
  std::string_view before;
  for (const auto& piece : pieces) {
    joined.append(before).append(piece);
    before = separator;
  }
  return joined;
}

/// `text` with every (non-empty) `from` replaced by `to`.
[[nodiscard]] std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

/// The whole of `text` as a decimal number that fits `T`, with at most one leading "+" (or "-" when `T` is
/// signed); none for anything else, white space included.
template <std::integral T>
[[nodiscard]] std::optional<T> parse_integer(std::string_view text) {
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  T number{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace emberkeep
