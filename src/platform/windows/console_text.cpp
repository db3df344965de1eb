#include "platform/windows/console_text.h"

#include <windows.h>

#include "platform/console_text.h"

namespace emberkeep {
namespace windows {

std::optional<std::string> utf8_of_code_page_text(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return std::string();
  if (bytes.size() > 0x7fff'ffff) return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  // Refused, not replaced: a byte that is no character of the code page means it is the wrong one.
  const int units = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (units <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(units), L'\0');
  ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), units);
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::nullopt;
  std::string text(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, text.data(), length, nullptr, nullptr);
  return text;
}

std::optional<std::string> utf8_of_text_in_one_of(std::string_view bytes,
                                                   std::initializer_list<unsigned> code_pages) {
  for (const unsigned code_page : code_pages) {
    if (code_page == CP_UTF8) continue;
    if (auto text = utf8_of_code_page_text(bytes, code_page)) return text;
  }
  return std::nullopt;
}

}  // namespace windows

// A server's console is one of its own without a window (see spawn.cpp), which starts in the system's OEM
// code page; what does not fit it may come from a program that writes the ANSI one.
std::optional<std::string> utf8_of_console_text(std::string_view bytes) {
  return windows::utf8_of_text_in_one_of(bytes, {::GetOEMCP(), ::GetACP()});
}

}  // namespace emberkeep
