#pragma once

#include <string>

namespace emberkeep::windows {

/// The system's message for a Windows error code, in UTF-8: "The system cannot find the file specified.
/// (os error 2)", the same form as `os_error_text`.
[[nodiscard]] std::string windows_error_text(unsigned long code);

/// `windows_error_text` of the calling thread's `GetLastError()`.
[[nodiscard]] std::string last_windows_error_text();

}  // namespace emberkeep::windows
