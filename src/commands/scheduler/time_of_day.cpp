/*
 * Reads a time of day strictly from text and writes it back with seconds. Parsing checks the
 * length, then the colons, then each pair of digits, and every refusal of a malformed text gives
 * the same message.
 */
#include "commands/scheduler/time_of_day.h"

#include <cstdio>

namespace emberkeep {
namespace {

// Takes exactly two ASCII digits, so signs and spaces are refused: with `max` 59, "59" gives 5 *
// 10 + 9 = 59 and "60" gives nothing.
std::optional<int> two_digits(std::string_view text, int max) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return std::nullopt;
  const int value = (text[0] - '0') * 10 + (text[1] - '0');
  if (value > max) return std::nullopt;
  return value;
}

}  // namespace

Result<TimeOfDay> read_time_of_day(std::string_view text) {
  const auto refused = [] { return fail("반복 예약 시각은 HH:mm 또는 HH:mm:ss 형식이어야 합니다."); };
  // The length comes first because the lines below read fixed positions.
  if (text.size() != 5 && text.size() != 8) return refused();
  if (text[2] != ':' || (text.size() == 8 && text[5] != ':')) return refused();
  const auto hour = two_digits(text.substr(0, 2), 23);
  const auto minute = two_digits(text.substr(3, 2), 59);
  // The short form means second zero: "07:30" becomes 7, 30, 0.
  const auto second = text.size() == 8 ? two_digits(text.substr(6, 2), 59) : std::optional<int>(0);
  if (!hour || !minute || !second) return refused();
  return TimeOfDay{*hour, *minute, *second};
}

Result<TimeOfDay> parse_time_of_day(const std::optional<std::string>& text) {
  if (!text) return fail("반복 예약 시각을 입력해 주세요.");
  return read_time_of_day(*text);
}

std::string format_time_of_day(const TimeOfDay& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

}  // namespace emberkeep
