#include "platform/local_time.h"

#include <ctime>

namespace emberkeep {

std::string format_local_time(std::chrono::sys_seconds time, const char* pattern) {
  const std::time_t seconds = time.time_since_epoch().count();
  std::tm local{};
  ::tzset();  // localtime_r alone would not notice that the time zone has changed.
  ::localtime_r(&seconds, &local);
  char text[128];
  return {text, std::strftime(text, sizeof text, pattern, &local)};
}

std::optional<std::chrono::sys_seconds> instant_of_local_time(int year, int month, int day, int hour,
                                                              int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  ::tzset();
  const std::time_t seconds = ::mktime(&local);
  // mktime moves fields that are out of range, or a time in a gap, to another day or hour.
  if (seconds == -1 || local.tm_year != year - 1900 || local.tm_mon != month - 1 || local.tm_mday != day ||
      local.tm_hour != hour || local.tm_min != minute || local.tm_sec != second) {
    return std::nullopt;
  }
  return std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

}  // namespace emberkeep
