/*
 * Turns Windows error codes into one line of UTF-8 text that ends with the code's number.
 */
#include "platform/windows/windows_error.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace emberkeep::windows {

std::string windows_error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // `buffer`, hence the cast; LocalFree must release it.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(buffer, length) : std::wstring();
  if (buffer) ::LocalFree(buffer);
  // System messages usually end in "\r\n", which would break the line before the number.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  std::string text = utf8_of(message).value_or("");
  if (text.empty()) text = "Windows error";
  return text + " (os error " + std::to_string(code) + ")";
}

std::string last_windows_error_text() {
  return windows_error_text(::GetLastError());
}

}  // namespace emberkeep::windows
