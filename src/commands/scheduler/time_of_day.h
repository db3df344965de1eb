#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace emberkeep {

/// A local time of day in whole seconds.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;

  [[nodiscard]] int seconds_of_day() const { return hour * 3600 + minute * 60 + second; }
  bool operator==(const TimeOfDay&) const = default;
};

/// "HH:MM:SS" or "HH:MM" with two digits each (hours 0–23, minutes and seconds 0–59). Fails with
/// "반복 예약 시각은 HH:mm 또는 HH:mm:ss 형식이어야 합니다." for anything else.
[[nodiscard]] Result<TimeOfDay> read_time_of_day(std::string_view text);

/// Like `read_time_of_day`; an absent text fails with "반복 예약 시각을 입력해 주세요.".
[[nodiscard]] Result<TimeOfDay> parse_time_of_day(const std::optional<std::string>& text);

/// "HH:MM:SS".
[[nodiscard]] std::string format_time_of_day(const TimeOfDay& time);

}  // namespace emberkeep
