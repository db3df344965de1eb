#include "platform/utf8_path.h"

#include <cstdint>

namespace emberkeep {
namespace {

constexpr char32_t k_replacement = U'\uFFFD';

/// The next code point of UTF-8 `text` from `at`, which it moves past it; a sequence that is not UTF-8
/// (truncated, overlong, a surrogate, beyond U+10FFFF) yields U+FFFD and moves one byte on.
char32_t next_code_point(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  char32_t point = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, lowest = 0x10000;
  } else {
    ++at;
    return k_replacement;
  }
  if (text.size() - at < length) {
    ++at;
    return k_replacement;
  }
  for (size_t i = 1; i < length; ++i) {
    const uint8_t next = byte(at + i);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return k_replacement;
    }
    point = (point << 6) | (next & 0x3F);
  }
  if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    ++at;
    return k_replacement;
  }
  at += length;
  return point;
}

void append_utf8(std::string& out, char32_t point) {
  const auto put = [&](uint32_t value) { out.push_back(static_cast<char>(value)); };
  if (point < 0x80) {
    put(point);
  } else if (point < 0x800) {
    put(0xC0 | (point >> 6)), put(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    put(0xE0 | (point >> 12)), put(0x80 | ((point >> 6) & 0x3F)), put(0x80 | (point & 0x3F));
  } else {
    put(0xF0 | (point >> 18)), put(0x80 | ((point >> 12) & 0x3F)), put(0x80 | ((point >> 6) & 0x3F));
    put(0x80 | (point & 0x3F));
  }
}

// Each system uses one of each pair below.

// Paths of bytes (Linux): the text is the path.
[[maybe_unused]] Path path_of(std::string_view text, char) {
  return Path(std::u8string(text.begin(), text.end()));
}

// Paths of UTF-16 units (Windows).
[[maybe_unused]] Path path_of(std::string_view text, wchar_t) {
  std::wstring units;
  units.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char32_t point = next_code_point(text, at);
    if (point < 0x10000) {
      units.push_back(static_cast<wchar_t>(point));
    } else {
      units.push_back(static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10)));
      units.push_back(static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    }
  }
  return Path(std::move(units));
}

[[maybe_unused]] std::string text_of(const std::string& native) {
  return native;
}

[[maybe_unused]] std::string text_of(const std::wstring& native) {
  std::string out;
  out.reserve(native.size());
  for (size_t at = 0; at < native.size(); ++at) {
    const auto unit = static_cast<char32_t>(static_cast<uint16_t>(native[at]));
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < native.size()) {
      const auto low = static_cast<char32_t>(static_cast<uint16_t>(native[at + 1]));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++at;
        continue;
      }
    }
    append_utf8(out, unit >= 0xD800 && unit <= 0xDFFF ? k_replacement : unit);
  }
  return out;
}

}  // namespace

Path path_from_utf8(std::string_view text) {
  return path_of(text, Path::value_type{});
}

std::string utf8_of_path(const Path& path) {
  return text_of(path.native());
}

}  // namespace emberkeep
