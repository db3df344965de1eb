#pragma once

#include <chrono>

#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"

// When the engine's thread wakes: at the nearest instant at which a schedule falls due or an announcement's
// moment comes, and at least once a second, so that a change of the clock or of the file by another program
// is seen within a second.
namespace emberkeep {

/// The longest sleep of the engine's thread.
inline constexpr std::chrono::seconds k_longest_engine_sleep{1};

/// `k_longest_engine_sleep` after `after`: the latest wake of the engine's thread.
[[nodiscard]] Instant latest_engine_wake(const Instant& after);

/// Whether a pass at `now` would run a schedule or make an announcement of `store`.
[[nodiscard]] bool has_due_work(const ScheduleStore& store, const Instant& now);

/// The earliest instant after `after` at which an enabled schedule of `store` falls due or an announcement
/// not made yet has its moment, but no later than `k_longest_engine_sleep` after `after`.
[[nodiscard]] Instant next_engine_wake(const ScheduleStore& store, const Instant& after);

/// The time from `from` to `to`, none or less when `to` is not later.
[[nodiscard]] std::chrono::nanoseconds time_until(const Instant& from, const Instant& to);

}  // namespace emberkeep
