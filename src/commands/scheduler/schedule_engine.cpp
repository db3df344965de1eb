#include "commands/scheduler/schedule_engine.h"

#include <chrono>
#include <exception>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "commands/scheduler/announcements.h"
#include "commands/scheduler/engine_wake.h"
#include "commands/scheduler/run_records.h"
#include "commands/scheduler/schedule_run.h"
#include "commands/scheduler/schedule_store.h"
#include "commands/scheduler/scheduler_memory.h"
#include "commands/scheduler/scheduler_tray.h"
#include "commands/storage/names.h"
#include "platform/thread_name.h"

namespace emberkeep {
namespace {

/// The payload of "schedule-engine-error" from a pass.
struct EngineError {
  std::string error;
  std::string schedule_id;

  EK_RECORD(EngineError, error, schedule_id);
};

/// The payload of "schedule-engine-error" from the start.
struct StartupError {
  std::string error;

  EK_RECORD(StartupError, error);
};

bool is_due(const ScheduleEntry& entry, const Instant& now) {
  return entry.enabled && entry.next_run_at_utc && *entry.next_run_at_utc <= now;
}

/// The entry as the store holds it now, when it is still due at the same time as when the pass began.
std::optional<ScheduleEntry> still_due(AppState& state, const ScheduleEntry& seen, const Instant& now) {
  const auto store = read_schedule_snapshot(state, now);
  if (!store) return std::nullopt;
  for (const ScheduleEntry& entry : (*store)->schedules) {
    if (entry.id != seen.id) continue;
    if (!entry.enabled || entry.next_run_at_utc != seen.next_run_at_utc) return std::nullopt;
    return entry;
  }
  return std::nullopt;
}

/// Misses or runs the entry; the error of a run or finish that could not be recorded.
Result<> handle_due(const AppHandle& app, const ScheduleEntry& entry, const Instant& now) {
  const Instant due = entry.next_run_at_utc.value_or(now);
  if (auto reason = missed_reason(entry, due, now)) {
    EK_TRY(finish_schedule_run(app, entry, due, now, ScheduleRunStatus::Missed, *std::move(reason),
                               std::nullopt, true, false));
    return {};
  }
  EK_TRY(run_schedule(app, entry, due, false, true));
  return {};
}

void run_due(const AppHandle& app, const ScheduleEntry& seen, const Instant& now) {
  AppState& state = app.state();
  // A run whose record is still to be stored was made: it is not made again for the same time.
  if (has_unsaved_finish(state, seen.id, *seen.next_run_at_utc)) return;
  // An earlier run of this pass may have taken long enough for the schedule to be changed meanwhile.
  const auto entry = still_due(state, seen, now);
  if (!entry) return;
  if (const auto handled = handle_due(app, *entry, now); !handled) {
    send_schedule_notification(app, *entry, ScheduleRunStatus::Failed,
                               "예약 엔진이 작업 결과를 저장하지 못했습니다.", handled.error());
    app.emit("schedule-engine-error", EngineError{.error = handled.error(), .schedule_id = entry->id});
  }
}

/// What a pass depends on besides the clock: when it changes, the thread makes a pass even though nothing
/// is due, so that the tray shows it and kept finishes are stored.
struct PassInputs {
  StoreSnapshot store;
  size_t running_servers = 0;
  bool has_unsaved = false;

  bool operator==(const PassInputs&) const = default;
};

PassInputs inputs_of(AppState& state, StoreSnapshot store) {
  PassInputs inputs{.store = std::move(store), .has_unsaved = has_unsaved_finishes(state)};
  if (auto servers = state.running_servers.lock_unless_poisoned())
    inputs.running_servers = (*servers)->size();
  return inputs;
}

/// One turn of the thread at `now`: a pass when something is due or changed. Gives when to look again.
Instant take_turn(const AppHandle& app, const Instant& now, std::optional<PassInputs>& seen) {
  AppState& state = app.state();
  auto store = read_schedule_snapshot(state, now);
  if (!store) {
    // A pass reports nothing here either; the next turn tries again.
    seen.reset();
    return latest_engine_wake(now);
  }
  PassInputs inputs = inputs_of(state, *store);
  if (!seen || inputs != *seen || inputs.has_unsaved || has_due_work(**store, now)) {
    std::ignore = run_engine_pass(app, now);
    store = read_schedule_snapshot(state, now);
    if (!store) {
      seen.reset();
      return latest_engine_wake(now);
    }
    inputs = inputs_of(state, *store);
  }
  seen = inputs;
  return next_engine_wake(**store, now);
}

/// The message for the tray and the page when a damaged store was put aside, or none.
Result<std::optional<std::string>> prepare_store(AppState& state) {
  EK_TRY_ASSIGN(const auto lock, state.schedule_store_lock.lock_unless_poisoned());
  EK_TRY_ASSIGN(const Path path, schedule_store_path());
  const Path previous = Path(path).replace_extension("json.previous");
  if (!path_exists(path) && !path_exists(previous)) return std::nullopt;

  auto store = load_schedule_store(path, scheduler_now(state));
  if (store) {
    EK_TRY(write_back_and_keep(state, path, *std::move(store)));
    return std::nullopt;
  }
  const Path kept = path_exists(path) ? path : previous;
  const Path aside = path.parent_path() / ("schedules.invalid-" + generate_id("startup") + ".json");
  if (const auto moved = rename_path(kept, aside); !moved) {
    return fail("손상된 예약 파일을 보존하지 못했습니다: " + moved.error() + " (원래 오류: " + store.error() +
                ")");
  }
  EK_TRY(save_schedule_store(path, ScheduleStore{}));
  return "예약 파일 형식 오류로 새 예약 목록을 시작했습니다. 기존 파일은 " + aside.string() +
         "에 보존했습니다. (" + store.error() + ")";
}

}  // namespace

bool mark_schedule_running(AppState& state, const std::string& schedule_id) {
  auto running = state.running_schedule_ids.lock_unless_poisoned();
  return running && (*running)->insert(schedule_id).second;
}

void clear_schedule_running(AppState& state, const std::string& schedule_id) {
  if (auto running = state.running_schedule_ids.lock_unless_poisoned()) (*running)->erase(schedule_id);
}

std::optional<std::string> missed_reason(const ScheduleEntry& entry, const Instant& due, const Instant& now) {
  const int64_t late = Instant::whole_seconds_between(due, now);
  if (late <= int64_t{entry.missed_grace_minutes} * 60) return std::nullopt;
  return "예약 시간이 " + std::to_string(late / 60) + "분 지나 허용 시간 " +
         std::to_string(entry.missed_grace_minutes) + "분을 초과했습니다.";
}

Result<> run_engine_pass(const AppHandle& app, const Instant& now) {
  AppState& state = app.state();
  EK_TRY(send_due_announcements(app, now));
  store_unsaved_finishes(app);
  EK_TRY_ASSIGN(const StoreSnapshot store, read_schedule_snapshot(state, now));
  for (const ScheduleEntry& entry : store->schedules) {
    if (!is_due(entry, now)) continue;
    const RunningMark mark(state, entry.id);
    if (mark.held()) run_due(app, entry, now);
  }
  refresh_scheduler_tray(app);
  return {};
}

void run_scheduler_thread(const AppHandle& app) {
  AppState& state = app.state();
  name_this_thread(k_scheduler_thread_name);
  std::optional<PassInputs> seen;
  while (!state.shutting_down) {
    const uint64_t signals = scheduler_signal_count(state);
    const Instant now = scheduler_now(state);
    Instant wake = latest_engine_wake(now);
    if (state.app_update_phase == AppUpdatePhase::Idle) {
      try {
        wake = take_turn(app, now, seen);
      } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the next turn tries again
        seen.reset();
      }
    }
    const auto sleep =
        std::min<std::chrono::nanoseconds>(time_until(scheduler_now(state), wake), k_longest_engine_sleep);
    if (sleep > std::chrono::nanoseconds::zero()) wait_for_scheduler_signal(state, signals, sleep);
  }
}

Result<> start_schedule_engine(const AppHandle& app) {
  AppState& state = app.state();
  state.shutting_down = false;
  EK_TRY_ASSIGN(const auto message, prepare_store(state));
  if (message) {
    if (auto latest = state.last_schedule_result.lock_unless_poisoned()) **latest = *message;
    app.emit("schedule-engine-error", StartupError{.error = *message});
  }
  try {
    std::thread(run_scheduler_thread, app).detach();
  } catch (const std::system_error& not_started) {
    return fail(std::string("예약 엔진을 시작하지 못했습니다: ") + not_started.what());
  }
  return {};
}

}  // namespace emberkeep
