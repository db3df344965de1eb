/*
 * Converts between UTF-8 and UTF-16 in a strict and a lenient way. The strict conversions pass the
 * flag that makes Windows refuse malformed text, and answer with nothing; the path conversions use
 * the replacing helpers, where Windows puts U+FFFD instead. Either way Windows is asked twice,
 * first without a buffer for the length, then with a string of exactly that length.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace emberkeep::windows {
namespace {

/// Windows counts in int; longer texts do not occur in paths or messages, and are refused.
bool fits(size_t size) {
  return size <= static_cast<size_t>(INT_MAX);
}

std::wstring utf16_replacing(std::string_view text) {
  // Windows treats a source length of 0 as an error, so empty text is answered before the call.
  if (text.empty() || !fits(text.size())) return {};
  const int size = static_cast<int>(text.size());
  // With an explicit source length no terminating null is counted: the two bytes of "é" give 1
  // unit.
  const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), units);
  return wide;
}

std::string utf8_replacing(std::wstring_view text) {
  if (text.empty() || !fits(text.size())) return {};
  const int size = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::optional<std::wstring> utf16_of(std::string_view text) {
  // Empty text is valid, but the call below would return 0 for it, just as for a failure.
  if (text.empty()) return std::wstring();
  if (!fits(text.size())) return std::nullopt;
  const int size = static_cast<int>(text.size());
  const int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (units == 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), units);
  return wide;
}

std::optional<std::string> utf8_of(std::wstring_view text) {
  if (text.empty()) return std::string();
  if (!fits(text.size())) return std::nullopt;
  const int size = static_cast<int>(text.size());
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes == 0) return std::nullopt;
  std::string narrow(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, narrow.data(), bytes, nullptr,
                        nullptr);
  return narrow;
}

Path path_from_utf8(std::string_view text) {
  return Path(utf16_replacing(text));
}

std::string utf8_of_path(const Path& path) {
  return utf8_replacing(path.native());
}

}  // namespace emberkeep::windows
