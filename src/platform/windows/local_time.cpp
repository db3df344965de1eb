#include "platform/local_time.h"

#include <cstdio>
#include <ctime>

#include "platform/windows/zone_setting.h"

// The Windows side of local_time.h. The Windows C runtime's strftime writes the zone's name for "%z" and ends
// the program on a pattern it does not know, so the few fields that the program writes are written here.
namespace emberkeep {
namespace {

void append_number(std::string& text, int value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
  text += buffer;
}

/// "+0900", "-0430": the local time's distance from UTC.
void append_offset(std::string& text, const std::tm& local, std::time_t seconds) {
  std::tm as_utc = local;
  const long long distance = static_cast<long long>(::_mkgmtime64(&as_utc)) - static_cast<long long>(seconds);
  const long long minutes = (distance < 0 ? -distance : distance) / 60;
  text += distance < 0 ? '-' : '+';
  append_number(text, static_cast<int>(minutes / 60), 2);
  append_number(text, static_cast<int>(minutes % 60), 2);
}

}  // namespace

std::string format_local_time(std::chrono::sys_seconds time, const char* pattern) {
  const std::time_t seconds = time.time_since_epoch().count();
  windows::ignore_unreadable_zone_setting();
  ::_tzset();  // a changed TZ is noticed only here
  std::tm local{};
  if (::localtime_s(&local, &seconds) != 0) return {};
  std::string text;
  for (const char* at = pattern; *at != '\0'; ++at) {
    if (*at != '%' || at[1] == '\0') {
      text += *at;
      continue;
    }
    switch (*++at) {
      case 'Y':
        append_number(text, local.tm_year + 1900, 4);
        break;
      case 'm':
        append_number(text, local.tm_mon + 1, 2);
        break;
      case 'd':
        append_number(text, local.tm_mday, 2);
        break;
      case 'H':
        append_number(text, local.tm_hour, 2);
        break;
      case 'M':
        append_number(text, local.tm_min, 2);
        break;
      case 'S':
        append_number(text, local.tm_sec, 2);
        break;
      case 'z':
        append_offset(text, local, seconds);
        break;
      case '%':
        text += '%';
        break;
      default:  // not one of the fields above: left as it stands
        text += '%';
        text += *at;
    }
  }
  return text;
}

}  // namespace emberkeep
