#include "commands/scheduler/run_records.h"

#include <utility>

#include "commands/scheduler/next_run.h"
#include "commands/scheduler/schedule_store.h"
#include "commands/scheduler/scheduler_tray.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"

namespace emberkeep {
namespace {

std::string_view notification_level(ScheduleRunStatus status) {
  switch (status) {
    case ScheduleRunStatus::Completed:
      return "success";
    case ScheduleRunStatus::Failed:
      return "error";
    case ScheduleRunStatus::Delayed:
    case ScheduleRunStatus::Cancelled:
    case ScheduleRunStatus::Missed:
      return "warning";
    case ScheduleRunStatus::Pending:
    case ScheduleRunStatus::Running:
      break;
  }
  return "info";
}

/// What the finish changes in the stored schedule. A next run that cannot be computed switches the
/// schedule off with the reason, so that the run is recorded and not made again at every pass.
void apply_finish(ScheduleEntry& stored, const FinishPlan& plan) {
  const ScheduleRunRecord& record = plan.record;
  stored.last_run_result = record.status;
  stored.last_error = record.error;
  stored.last_message = record.message;
  stored.last_run_at_utc = record.finished_at_utc;
  stored.updated_at_utc = record.finished_at_utc;
  if (plan.delayed_until) {
    stored.next_run_at_utc = plan.delayed_until;
    ++stored.defer_count;
    stored.sent_announcement_offsets_seconds.clear();
  } else if (plan.advance_schedule) {
    stored.defer_count = 0;
    stored.sent_announcement_offsets_seconds.clear();
    if (stored.repeat.kind == RepeatKind::Once) {
      stored.enabled = false;
      stored.next_run_at_utc = std::nullopt;
    } else if (auto next = compute_next_run(stored, record.finished_at_utc, record.scheduled_for_utc)) {
      stored.next_run_at_utc = *next;
    } else {
      stored.enabled = false;
      stored.next_run_at_utc = std::nullopt;
      stored.last_error = next.error();
    }
  }
  ++stored.revision;
}

Result<ScheduleRunRecord> finish(const AppHandle& app, FinishPlan plan) {
  auto stored = store_finish(app, plan);
  if (!stored) remember_unsaved_finish(app.state(), std::move(plan));
  return stored;
}

}  // namespace

std::string_view notification_title(ScheduleRunStatus status) {
  switch (status) {
    case ScheduleRunStatus::Pending:
      return "예약 작업 대기 중";
    case ScheduleRunStatus::Running:
      return "예약 작업 실행 중";
    case ScheduleRunStatus::Completed:
      return "예약 작업 완료";
    case ScheduleRunStatus::Failed:
      return "예약 작업 실패";
    case ScheduleRunStatus::Delayed:
      return "예약 작업 연기";
    case ScheduleRunStatus::Cancelled:
      return "예약 작업 취소";
    case ScheduleRunStatus::Missed:
      break;
  }
  return "예약 작업 놓침";
}

ScheduleRunRecord new_run_record(const ScheduleEntry& entry, const Instant& scheduled_for,
                                 const Instant& started_at, const Instant& finished_at,
                                 ScheduleRunStatus status, std::string message,
                                 std::optional<std::string> error, bool manual) {
  const uint64_t delays = uint64_t{entry.defer_count} + (status == ScheduleRunStatus::Delayed ? 1 : 0);
  return {.id = generate_id("schedule-run"),
          .schedule_id = entry.id,
          .server_id = entry.server_id,
          .action = entry.action,
          .scheduled_for_utc = scheduled_for,
          .started_at_utc = started_at,
          .finished_at_utc = finished_at,
          .status = status,
          .message = std::move(message),
          .error = std::move(error),
          .manual = manual,
          .delay_count = delays == 0 ? std::nullopt : std::optional(static_cast<uint32_t>(delays))};
}

Result<ScheduleRunRecord> finish_schedule_run(const AppHandle& app, const ScheduleEntry& entry,
                                              const Instant& scheduled_for, const Instant& started_at,
                                              ScheduleRunStatus status, std::string message,
                                              std::optional<std::string> error, bool advance_schedule,
                                              bool manual) {
  const Instant finished_at = scheduler_now(app.state());
  return finish(app, {.entry = entry,
                      .record = new_run_record(entry, scheduled_for, started_at, finished_at, status,
                                               std::move(message), std::move(error), manual),
                      .advance_schedule = advance_schedule});
}

Result<ScheduleRunRecord> finish_delayed_run(const AppHandle& app, const ScheduleEntry& entry,
                                             const Instant& scheduled_for, const Instant& started_at,
                                             const std::string& reason, bool manual) {
  const PlayerPolicy& policy = entry.player_policy;
  const auto next_run = started_at.plus_seconds(int64_t{policy.delay_minutes} * 60);
  std::string message = reason + " " + std::to_string(policy.delay_minutes) +
                        "분 뒤로 예약을 연기했습니다. (" + std::to_string(uint64_t{entry.defer_count} + 1) +
                        "/" + std::to_string(policy.max_delays) + ")";
  const Instant finished_at = scheduler_now(app.state());
  return finish(
      app, {.entry = entry,
            .record = new_run_record(entry, scheduled_for, started_at, finished_at,
                                     ScheduleRunStatus::Delayed, std::move(message), std::nullopt, manual),
            // At the end of the range the run waits there.
            .delayed_until = next_run.value_or(started_at)});
}

Result<ScheduleRunRecord> store_finish(const AppHandle& app, const FinishPlan& plan) {
  AppState& state = app.state();
  const ScheduleRunRecord& record = plan.record;
  {
    EK_TRY_ASSIGN(const auto lock, state.schedule_store_lock.lock_unless_poisoned());
    EK_TRY_ASSIGN(const Path path, schedule_store_path());
    EK_TRY_ASSIGN(const StoreSnapshot kept, kept_schedule_store(state, path, scheduler_now(state)));
    ScheduleStore store = *kept;
    for (ScheduleEntry& stored : store.schedules) {
      if (stored.id == plan.entry.id) {
        apply_finish(stored, plan);
        break;
      }
    }
    store.history.push_back(record);
    EK_TRY(write_back_and_keep(state, path, std::move(store)));
  }
  app.emit("schedule-run-finished", record);
  send_schedule_notification(app, plan.entry, record.status, record.message, record.error);
  return record;
}

void store_unsaved_finishes(const AppHandle& app) {
  for (const FinishPlan& plan : unsaved_finishes(app.state())) {
    if (store_finish(app, plan)) forget_unsaved_finish(app.state(), plan.record.id);
  }
}

void send_schedule_notification(const AppHandle& app, const ScheduleEntry& entry, ScheduleRunStatus status,
                                const std::string& message, const std::optional<std::string>& error) {
  const auto server = find_server(entry.server_id);
  const ScheduleNotification notification{.schedule_id = entry.id,
                                          .server_id = entry.server_id,
                                          .server_name = server ? std::optional(server->name) : std::nullopt,
                                          .action = entry.action,
                                          .status = status,
                                          .level = std::string(notification_level(status)),
                                          .title = std::string(notification_title(status)),
                                          .message = message,
                                          .error = error,
                                          .at = scheduler_now(app.state())};
  if (auto latest = app.state().last_schedule_result.lock_unless_poisoned()) {
    **latest = notification.title + ": " + message;
  }
  for (const char* event : {"schedule-status", "schedule-notification", "notification"}) {
    app.emit(event, notification);
  }
  refresh_scheduler_tray(app);
}

}  // namespace emberkeep
