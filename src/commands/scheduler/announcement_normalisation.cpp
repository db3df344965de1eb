/*
 * Brings announcement settings into a bounded form: offsets become a short descending list, and
 * the template becomes one line of limited length. Rendered messages can go through the same text
 * cleaning.
 */
#include "commands/scheduler/announcement_normalisation.h"

#include <algorithm>
#include <functional>

namespace emberkeep {
namespace {

constexpr size_t k_max_offsets = 32;
constexpr size_t k_max_characters = 512;

// Empty text counts as blank too, since `all_of` holds for an empty range.
bool is_blank(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

/// Whether the byte starts a character (is no UTF-8 continuation byte).
bool starts_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

void normalize_announcement_settings(AnnouncementSettings& settings) {
  auto& offsets = settings.offsets_seconds;
  std::erase(offsets, 0);
  if (offsets.size() >= 2) {
    std::ranges::sort(offsets, std::greater<>());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    // The order is descending by now, so cutting the tail drops the smallest offsets.
    if (offsets.size() > k_max_offsets) offsets.resize(k_max_offsets);
  }
  if (is_blank(settings.message_template)) settings.message_template = k_default_announcement_template;
  settings.message_template = sanitize_announcement_text(settings.message_template);
}

std::string sanitize_announcement_text(std::string_view text) {
  std::string cleaned;
  size_t characters = 0;
  for (const char byte : text) {
    // Tested only where a character starts: the 513th start ends the loop, and the 512th keeps all
    // its bytes.
    if (starts_character(byte) && characters++ == k_max_characters) break;
    cleaned += byte == '\r' || byte == '\n' ? ' ' : byte;
  }
  return cleaned;
}

}  // namespace emberkeep
