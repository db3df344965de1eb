#include "platform/windows/console_text.h"

#include <windows.h>

#include "platform/console_text.h"
#include "platform/windows/wide_text.h"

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

std::optional<std::string> code_page_text_of(std::string_view text, unsigned code_page) {
  const std::optional<std::wstring> wide = utf16_of(text);
  if (!wide || wide->size() > 0x7fff'ffff) return std::nullopt;
  if (code_page == CP_UTF8 || wide->empty()) return std::string(text);
  const int units = static_cast<int>(wide->size());
  BOOL used_default = FALSE;
  const int size = ::WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide->data(), units, nullptr, 0,
                                         nullptr, &used_default);
  if (size <= 0 || used_default) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide->data(), units, bytes.data(), size, nullptr,
                        &used_default);
  // Read back as the reader will: a look-alike that slipped through would not give the same text again.
  if (used_default || utf8_of_code_page_text(bytes, code_page) != text) return std::nullopt;
  return bytes;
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

// cmd reads each line of a batch file in the console's code page, which starts as the OEM one.
std::optional<std::string> batch_file_text_of(std::string_view text) {
  return windows::code_page_text_of(text, ::GetOEMCP());
}

}  // namespace emberkeep
