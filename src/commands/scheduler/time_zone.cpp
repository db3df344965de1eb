/*
 * Converts between instants and a zone's local clock through the date library, and does the day
 * arithmetic this needs. A `TimeZone` comes from `find`, which proves the zone's rules readable
 * before handing it out. Exceptions of the library end here as an empty result or a zero offset.
 */
#include "commands/scheduler/time_zone.h"

#include <date/tz.h>

#include <exception>

namespace emberkeep {
namespace {

const date::time_zone& zone_of(const void* zone) {
  return *static_cast<const date::time_zone*>(zone);
}

}  // namespace

// Adding 7 lifts the negative remainder of days before 1970: day -1 gives -1 + 7 + 4 = 10, and 10
// % 7 = 3, a Wednesday.
int weekday_from_sunday(CivilDay day) {
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((day % 7) + 7 + 4) % 7);
}

// Division truncates toward zero, so a negative remainder takes one more day off: second -1 gives
// 0 - 1 = -1, while -86400 divides evenly and stays -1.
CivilDay civil_day_of(int64_t seconds) {
  return seconds / Instant::k_seconds_per_day - (seconds % Instant::k_seconds_per_day < 0 ? 1 : 0);
}

std::optional<TimeZone> TimeZone::find(std::string_view name) {
  try {
    const date::time_zone* zone = date::locate_zone(name);
    // The zone's rules are read on first use; a file that cannot be read counts as an unknown zone.
    std::ignore = zone->get_info(date::sys_seconds{});
    return TimeZone(zone);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

int64_t TimeZone::offset_seconds_at(const Instant& instant) const {
  try {
    return zone_of(zone_).get_info(date::sys_seconds{std::chrono::seconds{instant.seconds()}}).offset.count();
  } catch (const std::exception&) {
    return 0;
  }
}

std::vector<Instant> TimeZone::instants_of(CivilDay day, int64_t second_of_day) const {
  const int64_t local = day * Instant::k_seconds_per_day + second_of_day;
  date::local_info info;
  try {
    info = zone_of(zone_).get_info(date::local_seconds{std::chrono::seconds{local}});
  } catch (const std::exception&) {
    return {};
  }
  std::vector<Instant> instants;
  const auto add = [&](const date::sys_info& period) {
    // Local time minus offset is UTC: 09:00 on day 0 is 32400, and an offset of 32400 gives
    // instant 0.
    if (const auto instant = Instant::from_parts(local - period.offset.count())) instants.push_back(*instant);
  };
  switch (info.result) {
    case date::local_info::unique:
      add(info.first);
      break;
    // `first` is the period before the change, whose larger offset yields the earlier instant, so
    // this order keeps the result sorted.
    case date::local_info::ambiguous:
      add(info.first);
      add(info.second);
      break;
    case date::local_info::nonexistent:
      break;
  }
  return instants;
}

}  // namespace emberkeep
