/*
 * Keeps points in time as whole seconds since 1970 plus a nanosecond fraction, and converts them
 * to and from RFC 3339 text and JSON. The fraction counts forward even before 1970, which is why
 * the conversions round down and not toward zero. Construction from computed values goes through
 * `from_parts`, so the range is checked in one place. Text is read by small helpers that share one
 * position and move it only on success.
 */
#include "commands/scheduler/instant.h"

#include <chrono>
#include <cstdio>

#include "commands/models/json.h"

namespace emberkeep {
namespace {

namespace chrono = std::chrono;

// Rounds toward minus infinity for a positive divisor. With 86,400, a value of -1 gives quotient 0
// and remainder -1, hence -1, the day before the epoch.
int64_t floor_divide(int64_t value, int64_t divisor) {
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

/// Reads exactly `count` digits at `position`.
std::optional<int> digits_at(std::string_view text, size_t& position, size_t count) {
  if (position + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t index = 0; index < count; ++index) {
    const char digit = text[position + index];
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  // Moved only once all digits are read, so a failed read leaves the position where it was.
  position += count;
  return value;
}

// Steps over one character if it is among `accepted`; at the end of the text it gives false.
bool take(std::string_view text, size_t& position, std::string_view accepted) {
  if (position >= text.size() || !accepted.contains(text[position])) return false;
  ++position;
  return true;
}

}  // namespace

std::optional<Instant> Instant::from_parts(int64_t seconds, uint32_t nanoseconds) {
  if (seconds < k_min_seconds || seconds > k_max_seconds || nanoseconds > 999'999'999) return std::nullopt;
  return Instant(seconds, nanoseconds);
}

std::optional<Instant> Instant::plus_seconds(int64_t seconds) const {
  int64_t sum = 0;
  // The sum is checked before the range is, because signed overflow would be undefined behaviour.
  if (__builtin_add_overflow(seconds_, seconds, &sum)) return std::nullopt;
  return from_parts(sum, nanoseconds_);
}

int64_t Instant::whole_seconds_between(const Instant& earlier, const Instant& later) {
  // Both lie in the range, so the difference of their seconds fits; the fraction only moves it toward zero.
  const int64_t seconds = later.seconds_ - earlier.seconds_;
  // From 10.9 s to 12.1 s the seconds differ by 2 and the fractions by -0.8 s, so only 1 whole
  // second has passed. The other way round it is -2 and +0.8 s, which gives -1.
  const int64_t nanoseconds = static_cast<int64_t>(later.nanoseconds_) - earlier.nanoseconds_;
  if (seconds > 0 && nanoseconds < 0) return seconds - 1;
  if (seconds < 0 && nanoseconds > 0) return seconds + 1;
  return seconds;
}

Instant current_instant() {
  const auto since_epoch = chrono::system_clock::now().time_since_epoch();
  const int64_t nanoseconds = chrono::duration_cast<chrono::nanoseconds>(since_epoch).count();
  // Rounding down keeps the fraction between 0 and 999,999,999 for a clock set before 1970, as its
  // unsigned type needs.
  const int64_t seconds = floor_divide(nanoseconds, 1'000'000'000);
  const auto fraction = static_cast<uint32_t>(nanoseconds - seconds * 1'000'000'000);
  return Instant::from_parts(seconds, fraction).value_or(Instant());
}

std::string format_rfc3339(const Instant& instant) {
  // Second -1 falls on day -1 with 86,399 seconds gone, so it is written as 1969-12-31T23:59:59Z.
  const int64_t day = floor_divide(instant.seconds(), Instant::k_seconds_per_day);
  const int64_t second_of_day = instant.seconds() - day * Instant::k_seconds_per_day;
  const chrono::year_month_day date{chrono::sys_days{chrono::days{day}}};
  char text[64];
  int length = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d",
                             static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                             static_cast<unsigned>(date.day()), static_cast<int>(second_of_day / 3600),
                             static_cast<int>(second_of_day / 60 % 60), static_cast<int>(second_of_day % 60));
  const uint32_t fraction = instant.nanoseconds();
  // The shortest of three, six or nine digits that loses nothing is used: 500,000,000 gives
  // ".500", 1,500,000 gives ".001500" and 1,500 gives ".000001500". A zero fraction is left out.
  if (fraction % 1'000'000 == 0 && fraction != 0) {
    length += std::snprintf(text + length, sizeof text - length, ".%03u", fraction / 1'000'000);
  } else if (fraction % 1'000 == 0 && fraction != 0) {
    length += std::snprintf(text + length, sizeof text - length, ".%06u", fraction / 1'000);
  } else if (fraction != 0) {
    length += std::snprintf(text + length, sizeof text - length, ".%09u", fraction);
  }
  return std::string(text, length) + "Z";
}

Result<Instant> parse_rfc3339(std::string_view text) {
  size_t position = 0;
  const auto year = digits_at(text, position, 4);
  const bool dash1 = take(text, position, "-");
  const auto month = digits_at(text, position, 2);
  const bool dash2 = take(text, position, "-");
  const auto day = digits_at(text, position, 2);
  const bool separator = take(text, position, "Tt ");
  const auto hour = digits_at(text, position, 2);
  const bool colon1 = take(text, position, ":");
  const auto minute = digits_at(text, position, 2);
  const bool colon2 = take(text, position, ":");
  const auto second = digits_at(text, position, 2);
  // The reads above do not stop at a failure; they are judged together here. Where the position
  // ended up picks the message: "2024-01" was used up and is premature, while "2024/01" stops at
  // the slash and has invalid characters.
  if (!year || !dash1 || !month || !dash2 || !day || !separator || !hour || !colon1 || !minute || !colon2 ||
      !second) {
    return fail(position >= text.size() ? "premature end of input" : "input contains invalid characters");
  }

  uint32_t nanoseconds = 0;
  if (take(text, position, ".")) {
    size_t digits = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position, ++digits) {
      // Digits after the ninth are stepped over without being counted in, so the fraction is cut,
      // not rounded, and fits 32 bits.
      if (digits < 9) nanoseconds = nanoseconds * 10 + static_cast<uint32_t>(text[position] - '0');
    }
    if (digits == 0) return fail("input contains invalid characters");
    // Scales a short fraction up to nanoseconds: ".25" is 25 after two digits, and seven more
    // rounds make it 250,000,000.
    for (; digits < 9; ++digits) nanoseconds *= 10;
  }

  int offset_minutes = 0;
  if (position >= text.size()) return fail("premature end of input");
  if (!take(text, position, "Zz")) {
    // Kept before `take` moves past it, as the sign is needed once the offset is read.
    const char sign = text[position];
    if (!take(text, position, "+-")) return fail("input contains invalid characters");
    const auto offset_hours = digits_at(text, position, 2);
    const bool colon = take(text, position, ":");
    const auto offset_rest = digits_at(text, position, 2);
    if (!offset_hours || !colon || !offset_rest) {
      return fail(position >= text.size() ? "premature end of input" : "input contains invalid characters");
    }
    if (*offset_hours > 23 || *offset_rest > 59) return fail("input is out of range");
    offset_minutes = (*offset_hours * 60 + *offset_rest) * (sign == '-' ? -1 : 1);
  }
  while (position < text.size() && (text[position] == ' ' || text[position] == '\t' ||
                                    text[position] == '\n' || text[position] == '\r')) {
    ++position;
  }
  if (position != text.size()) return fail("trailing input");

  const chrono::year_month_day date{chrono::year{*year}, chrono::month{static_cast<unsigned>(*month)},
                                    chrono::day{static_cast<unsigned>(*day)}};
  // `ok` refuses days such as February 30. Second 60 is let through for leap seconds and runs over
  // in the sum: 23:59:60 becomes 00:00:00 of the next day.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return fail("input is out of range");
  const int64_t local_seconds =
      int64_t{chrono::sys_days{date}.time_since_epoch().count()} * Instant::k_seconds_per_day + *hour * 3600 +
      *minute * 60 + *second;
  // The offset is taken off to reach UTC: 09:00 at +09:00 is 540 minutes ahead and becomes 00:00.
  // The shift can carry a valid date out of the range, so the check comes after it.
  const auto instant = Instant::from_parts(local_seconds - int64_t{offset_minutes} * 60, nanoseconds);
  if (!instant) return fail("input is out of range");
  return *instant;
}

json_reading::Outcome read_into(Json& value, Instant& target) {
  constexpr std::string_view k_expected = "an RFC 3339 formatted date and time string";
  if (!value.is_string()) return json_reading::invalid_type(value, std::string(k_expected));
  Result<Instant> parsed = parse_rfc3339(value.get_ref<const std::string&>());
  if (!parsed) return json_reading::mismatch(parsed.error());
  // Reached only after a successful parse; on either error the target keeps its value.
  target = *parsed;
  return {};
}

// The text is in UTC, so an offset given on reading does not come back.
void write_json(JsonWriter& writer, const Instant& instant) {
  writer.write(format_rfc3339(instant));
}

}  // namespace emberkeep
