#pragma once

#include <optional>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/record.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "commands/scheduler/scheduler_memory.h"
#include "platform/result.h"

// The end of every run: its record, what it changes in the stored schedule, the history, and the
// notifications that tell the page and the tray.
namespace emberkeep {

/// The payload of "schedule-status", "schedule-notification" and "notification".
struct ScheduleNotification {
  std::string kind = "schedule";
  std::string schedule_id;
  std::string server_id;
  std::optional<std::string> server_name;
  ScheduleAction action = ScheduleAction::Start;
  ScheduleRunStatus status = ScheduleRunStatus::Pending;
  std::string level;
  std::string title;
  std::string message;
  std::optional<std::string> error;
  Instant at;

  EK_RECORD(ScheduleNotification, kind, schedule_id, server_id, server_name, action, status, level, title,
            message, error, at);
};

/// The title of a notification of this status.
[[nodiscard]] std::string_view notification_title(ScheduleRunStatus status);

/// A new record of a run of `entry`; `delay_count` counts the times the run was put off, this one included.
[[nodiscard]] ScheduleRunRecord new_run_record(const ScheduleEntry& entry, const Instant& scheduled_for,
                                               const Instant& started_at, const Instant& finished_at,
                                               ScheduleRunStatus status, std::string message,
                                               std::optional<std::string> error, bool manual);

/// Records a run of `entry` (the copy the run worked on) that ended with `status`, moves the schedule on when
/// `advance_schedule`, and tells the page. A record that cannot be stored is kept for the engine to store
/// later; the error is given back.
[[nodiscard]] Result<ScheduleRunRecord> finish_schedule_run(const AppHandle& app, const ScheduleEntry& entry,
                                                            const Instant& scheduled_for,
                                                            const Instant& started_at,
                                                            ScheduleRunStatus status, std::string message,
                                                            std::optional<std::string> error,
                                                            bool advance_schedule, bool manual);

/// Records a run put off for players by `reason`: the schedule runs again `delayMinutes` after `started_at`.
[[nodiscard]] Result<ScheduleRunRecord> finish_delayed_run(const AppHandle& app, const ScheduleEntry& entry,
                                                           const Instant& scheduled_for,
                                                           const Instant& started_at,
                                                           const std::string& reason, bool manual);

/// Stores a finish and tells the page, or fails leaving the store as it was and telling nobody.
[[nodiscard]] Result<ScheduleRunRecord> store_finish(const AppHandle& app, const FinishPlan& plan);

/// Tries again to store every kept finish, oldest first; those that are stored are dropped.
void store_unsaved_finishes(const AppHandle& app);

/// Tells the page and the tray how a run of `entry` stands, and keeps "{title}: {message}" for the tray.
void send_schedule_notification(const AppHandle& app, const ScheduleEntry& entry, ScheduleRunStatus status,
                                const std::string& message, const std::optional<std::string>& error);

}  // namespace emberkeep
