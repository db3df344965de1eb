/*
 * Works out how long the engine may sleep and whether a pass has anything to do. Runs and
 * announcements are weighed together, and the nearest moment wins.
 */
#include "commands/scheduler/engine_wake.h"

#include <algorithm>

#include "commands/scheduler/announcements.h"

namespace emberkeep {

Instant latest_engine_wake(const Instant& after) {
  // Where the sum would leave the range of instants, `after` itself is the answer.
  return after.plus_seconds(k_longest_engine_sleep.count()).value_or(after);
}

bool has_due_work(const ScheduleStore& store, const Instant& now) {
  return std::ranges::any_of(store.schedules, [&](const ScheduleEntry& entry) {
    return (entry.enabled && entry.next_run_at_utc && *entry.next_run_at_utc <= now) ||
           has_due_announcement(entry, now);
  });
}

Instant next_engine_wake(const ScheduleStore& store, const Instant& after) {
  Instant wake = latest_engine_wake(after);
  for (const ScheduleEntry& entry : store.schedules) {
    if (!entry.enabled || !entry.next_run_at_utc) continue;
    // Only later runs count here; one already due is the concern of `has_due_work`.
    if (*entry.next_run_at_utc > after) wake = std::min(wake, *entry.next_run_at_utc);
    if (const auto moment = next_announcement_moment(entry, after)) wake = std::min(wake, *moment);
  }
  return wake;
}

std::chrono::nanoseconds time_until(const Instant& from, const Instant& to) {
  if (to <= from) return std::chrono::nanoseconds::zero();
  // Sleeps are short: a distance of more than a day is cut there.
  constexpr int64_t k_day = 86'400;
  // From 10.9 s to 12.1 s this gives 2 s, then adds 0.1 s and takes off 0.9 s: 1.2 s.
  const int64_t seconds = std::min(to.seconds() - from.seconds(), k_day);
  return std::chrono::seconds(seconds) + std::chrono::nanoseconds(int64_t{to.nanoseconds()}) -
         std::chrono::nanoseconds(int64_t{from.nanoseconds()});
}

}  // namespace emberkeep
