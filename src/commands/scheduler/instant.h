#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/models/json_reader.h"
#include "commands/models/json_writer.h"
#include "platform/result.h"

namespace emberkeep {

/// A moment in UTC with nanoseconds, from 0000-01-01T00:00:00Z to 9999-12-31T23:59:59.999999999Z. Every
/// way of making or moving one checks that range, so an instant can always be written with a four-digit year.
class Instant {
 public:
  static constexpr int64_t k_min_seconds = -62'167'219'200;  // 0000-01-01T00:00:00Z
  static constexpr int64_t k_max_seconds = 253'402'300'799;  // 9999-12-31T23:59:59Z
  static constexpr int64_t k_seconds_per_day = 86'400;

  /// 1970-01-01T00:00:00Z.
  constexpr Instant() = default;

  /// Seconds since 1970 and the nanoseconds of that second; none outside the range or above 999,999,999 ns.
  [[nodiscard]] static std::optional<Instant> from_parts(int64_t seconds, uint32_t nanoseconds = 0);

  [[nodiscard]] int64_t seconds() const { return seconds_; }
  [[nodiscard]] uint32_t nanoseconds() const { return nanoseconds_; }

  /// This instant moved by whole seconds; none when that leaves the range.
  [[nodiscard]] std::optional<Instant> plus_seconds(int64_t seconds) const;

  /// `later` minus `earlier` in whole seconds, the fraction cut off toward zero.
  [[nodiscard]] static int64_t whole_seconds_between(const Instant& earlier, const Instant& later);

  auto operator<=>(const Instant&) const = default;

 private:
  constexpr Instant(int64_t seconds, uint32_t nanoseconds) : seconds_(seconds), nanoseconds_(nanoseconds) {}

  int64_t seconds_ = 0;
  uint32_t nanoseconds_ = 0;
};

/// The system clock's reading. A clock outside the range gives the nearest end of it.
[[nodiscard]] Instant current_instant();

/// "YYYY-MM-DDTHH:MM:SS" with no fraction, or 3, 6 or 9 digits of one (the fewest that hold it), then "Z".
[[nodiscard]] std::string format_rfc3339(const Instant& instant);

/// An RFC 3339 date and time with any offset ("Z" or ±HH:MM; "t", "z" and a space for "T" are taken as
/// well), converted to UTC; white space may follow. Fails with the reason.
[[nodiscard]] Result<Instant> parse_rfc3339(std::string_view text);

/// Instants are JSON texts in the forms above.
[[nodiscard]] json_reading::Outcome read_into(Json& value, Instant& target);
void write_json(JsonWriter& writer, const Instant& instant);

}  // namespace emberkeep
