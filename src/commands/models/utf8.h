#pragma once

#include <string>
#include <string_view>

namespace emberkeep {

/// One character of a text, or one run of bytes that is no character (then `value` is U+FFFD).
struct Utf8Character {
  char32_t value;
  size_t size;
  bool is_valid;
};

/// The character with which the non-empty `text` begins.
[[nodiscard]] Utf8Character first_character(std::string_view text);

/// `position` (an index into `bytes`), or the start of the character in whose middle it lies.
[[nodiscard]] size_t character_start(std::string_view bytes, size_t position);

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

/// `bytes` with U+FFFD in place of every ill-formed sequence.
[[nodiscard]] std::string to_utf8_lossy(std::string_view bytes);

/// At most the first `count` characters of `text`.
[[nodiscard]] std::string_view take_characters(std::string_view text, size_t count);

}  // namespace emberkeep
