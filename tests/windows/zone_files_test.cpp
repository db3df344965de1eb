#include "platform/windows/zone_files.h"

#include <date/tz.h>
#include <gmock/gmock.h>

#include "windows/scratch_folder.h"

// The zone files the application ships beside its executable, read by the date library under Windows, which
// has no IANA database of its own.
namespace emberkeep {
namespace {

using namespace std::chrono_literals;
using date::sys_days;
using date::year_month_day;

/// Hours ahead of UTC in `zone` at midnight UTC of `day`.
std::chrono::hours offset_in(const char* zone, year_month_day day) {
  const auto info = date::locate_zone(zone)->get_info(sys_days(day));
  return std::chrono::duration_cast<std::chrono::hours>(info.offset);
}

void expect_zones_resolve() {
  using namespace date::literals;
  EXPECT_EQ(offset_in("Asia/Seoul", 2026_y / 1 / 15), 9h);
  EXPECT_EQ(offset_in("Asia/Seoul", 2026_y / 7 / 15), 9h);
  EXPECT_EQ(offset_in("America/New_York", 2026_y / 1 / 15), -5h);
  EXPECT_EQ(offset_in("America/New_York", 2026_y / 7 / 15), -4h) << "daylight saving time";
  EXPECT_EQ(offset_in("Europe/Berlin", 2026_y / 7 / 15), 2h);
  EXPECT_EQ(offset_in("US/Eastern", 2026_y / 7 / 15), -4h) << "an alias of the backward file";
  // The day clocks went forward in New York: 02:00 local did not exist.
  const auto skipped =
      date::locate_zone("America/New_York")->get_info(date::local_days(2026_y / 3 / 8) + 2h + 30min);
  EXPECT_EQ(skipped.result, date::local_info::nonexistent);
  EXPECT_THROW(date::locate_zone("Asia/Nowhere"), std::runtime_error);
}

TEST(WindowsZoneFiles, TheShippedFilesBesideTheExecutableResolveZones) {
  ASSERT_TRUE(windows::use_shipped_zone_files());
  expect_zones_resolve();
  EXPECT_FALSE(date::get_tzdb().version.empty());
  // The system's own zone is named through windowsZones.xml.
  EXPECT_NO_THROW(std::ignore = date::current_zone()->name());
}

TEST(WindowsZoneFiles, AFolderWithAHangulNameIsReadToo) {
  const Result<Path> shipped = windows::shipped_zone_folder();
  ASSERT_TRUE(shipped) << shipped.error();
  test::ScratchFolder scratch;
  const Path folder = scratch.path() / L"\xc2dc\xac04\xb300";  // "시간대"
  std::filesystem::copy(*shipped, folder);
  const Result<> used = windows::use_zone_files(folder);
  ASSERT_TRUE(used) << used.error();
  expect_zones_resolve();
}

TEST(WindowsZoneFiles, AFolderWithoutTheFilesIsRefused) {
  test::ScratchFolder scratch;
  const Result<> used = windows::use_zone_files(scratch.path());
  ASSERT_FALSE(used);
  EXPECT_THAT(used.error(), testing::HasSubstr("zone files are missing"));
}

}  // namespace
}  // namespace emberkeep
