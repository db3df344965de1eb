/*
 * Checks the conversion between instants and local time in both directions, and the rule that
 * decides which TZ values the C runtime may interpret. Most conversion tests fix the zone with a
 * ZoneSetting, which changes the whole process, so only one may be in force at a time. The last
 * test needs TZ in place before the runtime starts, and therefore runs itself again through
 * run_alone with the variable set.
 */
#include "platform/local_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/windows/zone_setting.h"
#include "windows/support/run_alone.h"

namespace emberkeep {
namespace {

/// The C runtime's own zone setting, for the length of a test.
class ZoneSetting {
 public:
  // The runtime keeps the zone it has worked out; _tzset makes it read TZ again.
  explicit ZoneSetting(const char* zone) {
    ::_putenv_s("TZ", zone);
    ::_tzset();
  }
  // A copy's destructor would clear the zone while the first object still needs it.
  ZoneSetting(const ZoneSetting&) = delete;
  ZoneSetting& operator=(const ZoneSetting&) = delete;
  // An empty value removes TZ from the runtime's environment, so the system's zone applies
  // afterwards, whatever TZ held before.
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
  // The sign in TZ counts westwards, the opposite of the written offset: KST-9 lies nine hours
  // east and gives +0900. With EST5, midnight UTC on 1 January 2024 falls on the previous day and
  // year.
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
  // The pattern comes back whole, with even its %% not reduced to a single sign.
  EXPECT_EQ(format_local_time(at(0), "100%% %F %"), "100% %F %")
      << "an unknown field must not end the program";
}

TEST(WindowsLocalTime, FindsTheInstantOfALocalTime) {
  const ZoneSetting zone("KST-9");
  EXPECT_EQ(instant_of_local_time(1970, 1, 1, 9, 0, 0), at(0));
  // Dates that do not exist are refused, not carried over as mktime would do: 30 February 2024
  // would otherwise become 1 March.
  EXPECT_EQ(instant_of_local_time(2024, 2, 30, 12, 0, 0), std::nullopt);
  EXPECT_EQ(instant_of_local_time(2024, 13, 1, 0, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace emberkeep

namespace emberkeep {
namespace {

TEST(WindowsLocalTime, OnlyAZoneWithAnOffsetOrUtcItselfIsLeftToTheRuntime) {
  // A kept zone is three letters and an offset, or UTC or GMT by itself: EST lacks the offset,
  // KS-9 a letter, and KST-9/x has something left over.
  const std::pair<const char*, bool> cases[] = {
      {"KST-9", true},
      {"EST5EDT", true},
      {"UTC0", true},
      {"utc", true},
      {"GMT", true},
      {"Asia/Seoul", false},
      {"Japan", false},
      {"Korea", false},
      {"EST", false},
      {"KS-9", false},
      {"America/New_York", false},
      {"KST-9/x", false},
  };
  for (const auto& [zone, kept] : cases) EXPECT_EQ(windows::is_c_runtime_zone(zone), kept) << zone;
}

// An IANA zone in TZ, as a user of other programs may set it, is no zone of the C runtime: the local time
// stays Windows' own rather than UTC, and programs started later still get the variable. (Run alone with TZ
// set before wine starts, wine's own zone is that zone too, so the two differ there.)
TEST(WindowsLocalTime, AZoneInTzThatTheRuntimeCannotReadLeavesWindowsZone) {
  // The marker variable tells the two runs apart. The first run finds it missing, sets it and TZ
  // for the second to inherit, and judges only the exit code. The second run skips this block and
  // does the checks.
  if (::GetEnvironmentVariableW(L"EMBERKEEP_TEST_IANA_TZ", nullptr, 0) == 0) {
    ::SetEnvironmentVariableW(L"EMBERKEEP_TEST_IANA_TZ", L"1");
    ::SetEnvironmentVariableW(L"TZ", L"Asia/Seoul");
    const int code = test::run_alone("WindowsLocalTime.AZoneInTzThatTheRuntimeCannotReadLeavesWindowsZone");
    ::SetEnvironmentVariableW(L"TZ", nullptr);
    ::SetEnvironmentVariableW(L"EMBERKEEP_TEST_IANA_TZ", nullptr);
    EXPECT_EQ(code, 0);
    return;
  }
  TIME_ZONE_INFORMATION system_zone{};
  const DWORD kind = ::GetTimeZoneInformation(&system_zone);
  // Windows gives the bias in minutes to be added to local time to reach UTC, so its sign is
  // turned: -540 becomes 540 and prints as +0900. During daylight time a bias of 300 with -60
  // gives 240, printed as -0400.
  const long bias = system_zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? system_zone.DaylightBias : 0);
  const long east = -bias;
  char expected[8] = {};
  std::snprintf(expected, sizeof expected, "%c%02ld%02ld", east < 0 ? '-' : '+',
                (east < 0 ? -east : east) / 60, (east < 0 ? -east : east) % 60);
  // Cut to whole seconds, since the text written below holds no fraction and must read back to
  // exactly this instant.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  EXPECT_EQ(format_local_time(now, "%z"), expected) << "Windows' zone, not UTC";
  // Asked of Windows rather than the C runtime, because this is the environment that new processes
  // inherit.
  wchar_t kept[32] = {};
  ::GetEnvironmentVariableW(L"TZ", kept, 32);
  EXPECT_STREQ(kept, L"Asia/Seoul") << "programs started later get it";
  const std::string written = format_local_time(now, "%Y %m %d %H %M %S");
  int fields[6] = {};
  ASSERT_EQ(std::sscanf(written.c_str(), "%d %d %d %d %d %d", &fields[0], &fields[1], &fields[2], &fields[3],
                        &fields[4], &fields[5]),
            6);
  EXPECT_EQ(instant_of_local_time(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]), now)
      << "a backup's name reads back to its instant";
}

}  // namespace
}  // namespace emberkeep
