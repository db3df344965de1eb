/*
 * Decodes and checks UTF-8 one character at a time. `first_character` reports a size of at least
 * one byte even for an ill-formed run, and the loops here rely on that to advance. Checking and
 * repairing share one scan for the longest valid start.
 */
#include "commands/models/utf8.h"

#include <cstdint>
#include <cstring>

namespace emberkeep {
namespace {

constexpr char32_t k_replacement = 0xFFFD;

/// The length of the longest start of `bytes` that is valid UTF-8.
size_t valid_prefix_size(std::string_view bytes) {
  size_t size = 0;
  while (size < bytes.size()) {
    // Eight plain ASCII bytes at a time: most console output is nothing else.
    if (uint64_t word = 0; size + sizeof word <= bytes.size()) {
      std::memcpy(&word, bytes.data() + size, sizeof word);
      // A byte outside ASCII has its top bit set, so one mask tests all eight, whatever the byte
      // order.
      if ((word & 0x8080808080808080U) == 0) {
        size += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[size]) < 0x80) {
      ++size;
      continue;
    }
    const Utf8Character character = first_character(bytes.substr(size));
    if (!character.is_valid) break;
    size += character.size;
  }
  return size;
}

}  // namespace

Utf8Character first_character(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) return {lead, 1, true};
  // 80 to BF only continue a character, C0 and C1 could only begin overlong forms, and F5 upwards
  // would exceed U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return {k_replacement, 1, false};

  const size_t size = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
  unsigned lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. E2
  // 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
  char32_t value = lead & (0x7FU >> size);
  for (size_t index = 1; index < size; ++index) {
    // A missing byte reads as 0, which is below every allowed range, so a character cut off by the
    // end is ill-formed.
    const unsigned byte = index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
    // The size covers just the bytes that fitted: E2 82 41 gives a run of 2, and the 41 is then
    // read as a character of its own.
    if (byte < lowest || byte > highest) return {k_replacement, index, false};
    value = (value << 6) | (byte & 0x3F);
    lowest = 0x80;
    highest = 0xBF;
  }
  return {value, size, true};
}

size_t character_start(std::string_view bytes, size_t position) {
  const auto continues_a_character = [](char byte) { return (byte & 0xC0) == 0x80; };
  // Three steps suffice because a character has at most four bytes. A `position` other than 0 must
  // lie inside `bytes`, since its byte is read.
  for (int step = 0; step < 3 && position > 0 && continues_a_character(bytes[position]); ++step) --position;
  return position;
}

bool is_valid_utf8(std::string_view bytes) {
  return valid_prefix_size(bytes) == bytes.size();
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (true) {
    const size_t valid = valid_prefix_size(bytes);
    text += bytes.substr(0, valid);
    bytes.remove_prefix(valid);
    if (bytes.empty()) return text;
    text += "\uFFFD";
    bytes.remove_prefix(first_character(bytes).size);
  }
}

std::string_view take_characters(std::string_view text, size_t count) {
  size_t size = 0;
  // An ill-formed run counts as one character.
  for (; count > 0 && size < text.size(); --count) size += first_character(text.substr(size)).size;
  return text.substr(0, size);
}

}  // namespace emberkeep
