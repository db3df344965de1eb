/*
 * Trims, splits and compares UTF-8 text, mostly by narrowing views instead of copying. White space
 * is recognised on decoded characters, from the front by walking forward and from the back by
 * trying short tails. The line functions build on `split`, and `last_lines` first finds an offset
 * and then hands the rest to `split_lines`.
 */
#include "commands/models/text.h"

#include <algorithm>

namespace emberkeep {
namespace {

char lower_ascii_letter(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

/// The size in bytes of the run of white space (or of anything else) with which `text` begins.
size_t leading_run_size(std::string_view text, bool of_white_space) {
  size_t size = 0;
  while (size < text.size()) {
    // An ill-formed byte run decodes to U+FFFD, which is not white space, so it counts as part of
    // a word and still moves the loop on.
    const Utf8Character character = first_character(text.substr(size));
    if (is_white_space(character.value) != of_white_space) break;
    size += character.size;
  }
  return size;
}

/// The size in bytes of the white-space character with which `text` ends; 0 when it ends otherwise.
size_t last_white_space_size(std::string_view text) {
  // No white-space character takes more than three bytes in UTF-8. For a text ending in U+3000 (E3
  // 80 80), the tails of one and two bytes are invalid alone, and the third try returns 3.
  constexpr size_t k_longest = 3;
  for (size_t size = 1; size <= std::min(k_longest, text.size()); ++size) {
    const Utf8Character character = first_character(text.substr(text.size() - size));
    // A tail may start with a valid character yet hold more than it: a space followed by a stray
    // 80 decodes with size 1 in a tail of 2, so nothing is trimmed.
    if (character.is_valid) return character.size == size && is_white_space(character.value) ? size : 0;
  }
  return 0;
}

}  // namespace

bool is_white_space(char32_t character) {
  if (character < 0x80) return character == ' ' || (character >= '\t' && character <= '\r');
  constexpr std::u32string_view k_others = U"\u0085\u00A0\u1680\u2028\u2029\u202F\u205F\u3000";
  return (character >= 0x2000 && character <= 0x200A) || k_others.contains(character);
}

std::string_view trim_start(std::string_view text) {
  return text.substr(leading_run_size(text, true));
}

std::string_view trim_end(std::string_view text) {
  while (const size_t size = last_white_space_size(text)) text.remove_suffix(size);
  return text;
}

std::string_view trim(std::string_view text) {
  return trim_end(trim_start(text));
}

std::string_view trim_characters(std::string_view text, std::string_view characters) {
  while (!text.empty() && characters.contains(text.front())) text.remove_prefix(1);
  while (!text.empty() && characters.contains(text.back())) text.remove_suffix(1);
  return text;
}

bool is_blank(std::string_view text) {
  return trim_start(text).empty();
}

std::string to_ascii_lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), lower_ascii_letter);
  return lower;
}

bool equals_ignoring_ascii_case(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right, {}, lower_ascii_letter, lower_ascii_letter);
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  // "a,,b" split at "," gives "a", "" and "b". The separator must not be empty: it would be found
  // at 0 each time and the loop would not end.
  std::vector<std::string_view> pieces;
  while (true) {
    const size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + separator.size());
  }
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> words;
  // After trimming, `text` begins with the word just stored, so cutting that word's size lands
  // exactly behind it.
  for (text = trim_start(text); !text.empty(); text = trim_start(text.substr(words.back().size()))) {
    words.push_back(text.substr(0, leading_run_size(text, false)));
  }
  return words;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines = split(text, "\n");
  // What follows the last "\n" is set aside, so "a\r\nb\r" gives "a" and "b\r": a carriage return
  // is dropped only where a line feed followed it.
  const std::string_view unterminated = lines.back();
  lines.pop_back();
  for (std::string_view& line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  if (!unterminated.empty()) lines.push_back(unterminated);
  return lines;
}

std::vector<std::string_view> last_lines(std::string_view text, size_t count) {
  size_t start = text.size();
  for (; count > 0 && start > 0; --count) {
    // The search leaves out the byte before `start`, which may be the break that ends the wanted
    // line. For "a\nb\n" and a count of 1, it looks in "a\nb", finds the break at 1 and sets
    // `start` to 2.
    const size_t break_before = text.substr(0, start - 1).rfind('\n');
    start = break_before == std::string_view::npos ? 0 : break_before + 1;
  }
  return split_lines(text.substr(start));
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  // The inserted text is not searched again, so `to` may itself contain `from`.
  return join(split(text, from), to);
}

}  // namespace emberkeep
