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

}  // namespace emberkeep
