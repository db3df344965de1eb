#include "platform/local_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>

namespace emberkeep {
namespace {

/// The C runtime's own zone setting, for the length of a test.
class ZoneSetting {
 public:
  explicit ZoneSetting(const char* zone) {
    ::_putenv_s("TZ", zone);
    ::_tzset();
  }
  ZoneSetting(const ZoneSetting&) = delete;
  ZoneSetting& operator=(const ZoneSetting&) = delete;
  ~ZoneSetting() {
    ::_putenv_s("TZ", "");
    ::_tzset();
  }
};

std::chrono::sys_seconds at(long long seconds) {
  return std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

TEST(WindowsLocalTime, WritesTheOffsetAsDigits) {
  struct Case {
    const char* zone;
    long long seconds;
    const char* expected;
  };
  const Case cases[] = {
      {"KST-9", 0, "1970-01-01T09:00:00+0900"},
      {"UTC0", 1'700'000'000, "2023-11-14T22:13:20+0000"},
      {"EST5", 1'704'067'200, "2023-12-31T19:00:00-0500"},
      {"IST-5:30", 0, "1970-01-01T05:30:00+0530"},
  };
  for (const Case& c : cases) {
    const ZoneSetting zone(c.zone);
    EXPECT_EQ(format_local_time(at(c.seconds), "%Y-%m-%dT%H:%M:%S%z"), c.expected) << c.zone;
  }
}

TEST(WindowsLocalTime, LeavesOtherPatternsAlone) {
  const ZoneSetting zone("UTC0");
  EXPECT_EQ(format_local_time(at(0), "%Y%m%d-%H%M%S"), "19700101-000000");
  EXPECT_EQ(format_local_time(at(0), "100%% %F %"), "100% %F %")
      << "an unknown field must not end the program";
}

TEST(WindowsLocalTime, FindsTheInstantOfALocalTime) {
  const ZoneSetting zone("KST-9");
  EXPECT_EQ(instant_of_local_time(1970, 1, 1, 9, 0, 0), at(0));
  EXPECT_EQ(instant_of_local_time(2024, 2, 30, 12, 0, 0), std::nullopt);
  EXPECT_EQ(instant_of_local_time(2024, 13, 1, 0, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace emberkeep
