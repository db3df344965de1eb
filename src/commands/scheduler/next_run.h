#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "commands/scheduler/time_of_day.h"
#include "platform/result.h"

// When a schedule runs next. Every computation takes the current instant as an argument.
namespace emberkeep {

/// The first instant after `reference` at which the clocks of the zone named `zone` show `time`, looked for
/// on the zone's local date of `reference` and the three days after it. Of a time that the zone skips, that
/// day is passed over; of a time that it repeats, the earlier instant counts while it lies ahead.
///
/// `finished_due` is the due time of a run that has just ended: when the instant found is the later one of a
/// repeated time whose earlier one is not after that due time, the run has already happened on that local
/// date, and the next day's time is taken instead.
[[nodiscard]] Result<Instant> next_daily_run(const Instant& reference, const TimeOfDay& time,
                                             std::string_view zone,
                                             const std::optional<Instant>& finished_due = std::nullopt);

/// Like `next_daily_run` on the days whose weekday (Sunday 0 … Saturday 6) is in `weekdays`, looked for on
/// 15 local days. Refuses an empty list or a number above 6 before looking at the zone.
[[nodiscard]] Result<Instant> next_weekly_run(const Instant& reference, const TimeOfDay& time,
                                              std::span<const uint8_t> weekdays, std::string_view zone,
                                              const std::optional<Instant>& finished_due = std::nullopt);

/// The next run of `entry` strictly after `reference`: from its trigger in the trigger's zone, or, for an
/// entry without a trigger, from its repeat rule with the rule's fixed offset. None for a one-off trigger or
/// rule. Fails with the reason when the entry's time, days, zone or offset are unusable or no run is found.
[[nodiscard]] Result<std::optional<Instant>> compute_next_run(
    const ScheduleEntry& entry, const Instant& reference,
    const std::optional<Instant>& finished_due = std::nullopt);

}  // namespace emberkeep
