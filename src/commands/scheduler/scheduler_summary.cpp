/*
 * Condenses one store snapshot and the set of running schedules into the figures of the scheduler
 * summary. A failure to read either one fails the whole summary.
 */
#include "commands/scheduler/scheduler_summary.h"

#include <algorithm>

#include "commands/scheduler/schedule_store.h"

namespace emberkeep {

Result<SchedulerSummary> get_scheduler_summary(AppState& state, const Instant& now) {
  EK_TRY_ASSIGN(const StoreSnapshot store, read_schedule_snapshot(state, now));
  // The first active schedule by next run; of equal ones the first in the file.
  const ScheduleEntry* next = nullptr;
  uint64_t active_count = 0;
  for (const ScheduleEntry& entry : store->schedules) {
    if (!is_active(entry)) continue;
    ++active_count;
    // Strictly earlier replaces, so of runs at 10:00, 09:00 and 09:00 the second entry stays. The
    // pointer refers into the snapshot, which must outlive the view built below.
    if (next == nullptr || *entry.next_run_at_utc < *next->next_run_at_utc) next = &entry;
  }

  EK_TRY_ASSIGN(const auto running, state.running_schedule_ids.lock_unless_poisoned());
  SchedulerSummary summary{
      .active_count = active_count,
      .running_job_count = running->size(),
      .missed_count = static_cast<uint64_t>(
          std::ranges::count(store->history, ScheduleRunStatus::Missed, &ScheduleRunRecord::status)),
      .background_requirement =
          "Emberkeep가 실행 중이어야 예약이 작동합니다. PC가 꺼져 있거나 절전 상태이면 "
          "실행되지 않을 수 있습니다.",
  };
  // Building the view reads the server registry, which is skipped when no schedule is active.
  if (next != nullptr) summary.next_schedule = build_schedule_view(*next);
  return summary;
}

}  // namespace emberkeep
