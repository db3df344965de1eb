#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace emberkeep {

/// `time` in the computer's time zone, written by a `strftime` pattern.
[[nodiscard]] std::string format_local_time(std::chrono::sys_seconds time, const char* pattern);

/// The instant that a date and time of the computer's time zone names; the earlier one where the clock is set
/// back, and none for a time that does not exist there or for fields out of range.
[[nodiscard]] std::optional<std::chrono::sys_seconds> instant_of_local_time(int year, int month, int day,
                                                                            int hour, int minute, int second);

}  // namespace emberkeep
