#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/scheduler/instant.h"

// The IANA time zone database as the operating system keeps it (Debian's tzdata in /usr/share/zoneinfo).
// Nothing else of the scheduler sees the date library behind it.
namespace emberkeep {

/// A date as days since 1970-01-01 in the proleptic Gregorian calendar.
using CivilDay = int64_t;

/// The first and last days on which instants exist (0000-01-01 and 9999-12-31).
inline constexpr CivilDay k_first_civil_day = Instant::k_min_seconds / Instant::k_seconds_per_day;
inline constexpr CivilDay k_last_civil_day = Instant::k_max_seconds / Instant::k_seconds_per_day;

/// Sunday 0 … Saturday 6.
[[nodiscard]] int weekday_from_sunday(CivilDay day);

/// The civil day of `seconds` since 1970 (rounded down).
[[nodiscard]] CivilDay civil_day_of(int64_t seconds);

class TimeZone {
 public:
  /// The zone whose name (or alias) is exactly `name`, letter case included; none for any other text, and
  /// when the database cannot be read.
  [[nodiscard]] static std::optional<TimeZone> find(std::string_view name);

  /// The seconds that the zone's clocks are ahead of UTC at `instant`.
  [[nodiscard]] int64_t offset_seconds_at(const Instant& instant) const;

  /// The instants at which the zone's clocks show `second_of_day` on `day`, earliest first: none when a
  /// forward change skips that time, two when a backward change repeats it. Instants outside the range are
  /// left out.
  [[nodiscard]] std::vector<Instant> instants_of(CivilDay day, int64_t second_of_day) const;

 private:
  explicit TimeZone(const void* zone) : zone_(zone) {}

  const void* zone_;
};

}  // namespace emberkeep
