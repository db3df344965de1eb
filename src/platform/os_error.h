#pragma once

#include <string>
#include <system_error>

namespace emberkeep {

/// The operating system's message and code: "No such file or directory (os error 2)".
[[nodiscard]] std::string os_error_text(std::error_code error);

/// `os_error_text` of the calling thread's `errno`.
[[nodiscard]] std::string last_os_error_text();

}  // namespace emberkeep
