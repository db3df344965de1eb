#pragma once

#include <chrono>
#include <string>

namespace emberkeep {

/// `time` in the computer's time zone, written by a `strftime` pattern.
[[nodiscard]] std::string format_local_time(std::chrono::sys_seconds time, const char* pattern);

}  // namespace emberkeep
