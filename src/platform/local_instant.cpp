#include "platform/local_time.h"

#include <ctime>

#ifdef _WIN32
#include "platform/windows/zone_setting.h"
#endif

namespace emberkeep {
namespace {

/// Makes the C library read the time zone again, so that a change of it since the last call counts.
void read_time_zone() {
#ifdef _WIN32
  windows::ignore_unreadable_zone_setting();
  ::_tzset();
#else
  ::tzset();
#endif
}

}  // namespace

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
  read_time_zone();
  const std::time_t seconds = ::mktime(&local);
  // mktime moves fields that are out of range, or a time in a gap, to another day or hour.
  if (seconds == -1 || local.tm_year != year - 1900 || local.tm_mon != month - 1 || local.tm_mday != day ||
      local.tm_hour != hour || local.tm_min != minute || local.tm_sec != second) {
    return std::nullopt;
  }
  return std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

}  // namespace emberkeep
