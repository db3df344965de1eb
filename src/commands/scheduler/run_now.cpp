#include "commands/scheduler/run_now.h"

#include "commands/scheduler/schedule_engine.h"
#include "commands/scheduler/schedule_run.h"
#include "commands/scheduler/schedule_store.h"
#include "commands/scheduler/scheduler_memory.h"

namespace emberkeep {

Result<ScheduleRunRecord> run_schedule_now(const AppHandle& app, const std::string& schedule_id) {
  AppState& state = app.state();
  // A server started now could outlive the exit or an update's stop of every server.
  if (state.shutting_down) return fail(k_refused_at_exit);
  if (state.app_update_phase != AppUpdatePhase::Idle) return fail(k_refused_during_update);

  EK_TRY_ASSIGN(const StoreSnapshot store, read_schedule_snapshot(state, scheduler_now(state)));
  const auto found = std::ranges::find(store->schedules, schedule_id, &ScheduleEntry::id);
  if (found == store->schedules.end()) return fail("실행할 예약을 찾을 수 없습니다.");
  const RunningMark mark(state, schedule_id);
  if (!mark.held()) return fail("같은 예약이 이미 실행 중입니다.");

  const Instant now = scheduler_now(state);
  const Instant scheduled_for = found->next_run_at_utc.value_or(now);
  const bool advance_schedule = found->next_run_at_utc && *found->next_run_at_utc <= now;
  return run_schedule(app, *found, scheduled_for, true, advance_schedule);
}

}  // namespace emberkeep
