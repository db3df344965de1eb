#include "commands/scheduler/scheduler_summary.h"

#include <algorithm>

#include "commands/scheduler/schedule_store.h"

namespace emberkeep {

Result<SchedulerSummary> get_scheduler_summary(AppState& state, const Instant& now) {
  EK_TRY_ASSIGN(ScheduleStore store, read_schedule_store(state, now));
  std::erase_if(store.schedules, [](const ScheduleEntry& entry) { return !is_active(entry); });
  sort_in_next_run_order(store.schedules);

  EK_TRY_ASSIGN(const auto running, state.running_schedule_ids.lock_unless_poisoned());
  SchedulerSummary summary{
      .active_count = store.schedules.size(),
      .running_job_count = running->size(),
      .missed_count = static_cast<uint64_t>(
          std::ranges::count(store.history, ScheduleRunStatus::Missed, &ScheduleRunRecord::status)),
      .background_requirement =
          "Emberkeep가 실행 중이어야 예약이 작동합니다. PC가 꺼져 있거나 절전 상태이면 "
          "실행되지 않을 수 있습니다.",
  };
  if (!store.schedules.empty()) summary.next_schedule = build_schedule_view(store.schedules.front());
  return summary;
}

}  // namespace emberkeep
