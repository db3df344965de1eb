#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/announcement_settings.h"
#include "commands/models/record.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_trigger.h"
#include "commands/scheduler/schedule_values.h"

// The records of the schedule store file. Each is read from an object (unknown keys are ignored) or from an
// array of its values in field order, of which trailing values with a default may be left off.
namespace emberkeep {

/// One schedule.
struct ScheduleEntry {
  std::string id;
  std::string server_id;
  ScheduleAction action = ScheduleAction::Start;
  /// None for an entry of the older store form: its timing then follows `scheduled_at_utc` and `repeat`.
  std::optional<ScheduleTrigger> trigger;
  /// The planned run fixed when the schedule was saved; the only run of a one-off schedule.
  Instant scheduled_at_utc;
  RepeatRule repeat;
  std::optional<Instant> next_run_at_utc;
  Instant created_at_utc;
  Instant updated_at_utc;
  bool enabled = true;
  AnnouncementSettings announcements;
  bool backup_after_stop = false;
  std::string backup_kind = default_backup_kind();
  PlayerPolicy player_policy;
  uint32_t missed_grace_minutes = 15;
  uint64_t shutdown_timeout_seconds = 60;
  /// How often the coming run has been put off for players.
  uint32_t defer_count = 0;
  std::optional<ScheduleRunStatus> last_run_result;
  std::optional<std::string> last_error;
  std::optional<Instant> last_run_at_utc;
  std::optional<std::string> last_message;
  std::vector<uint64_t> sent_announcement_offsets_seconds;
  /// Raised by one with every change of `updated_at_utc`.
  uint64_t revision = 0;

  EK_RECORD(ScheduleEntry, id, server_id, action, trigger, scheduled_at_utc, repeat, next_run_at_utc,
            created_at_utc, updated_at_utc, enabled, announcements, backup_after_stop, backup_kind,
            player_policy, missed_grace_minutes, shutdown_timeout_seconds, defer_count, last_run_result,
            last_error, last_run_at_utc, last_message, sent_announcement_offsets_seconds, revision);
  static constexpr std::array k_defaulted_keys{"enabled",
                                               "announcements",
                                               "backupAfterStop",
                                               "backupKind",
                                               "playerPolicy",
                                               "missedGraceMinutes",
                                               "shutdownTimeoutSeconds",
                                               "deferCount",
                                               "lastRunResult",
                                               "lastError",
                                               "lastRunAtUtc",
                                               "lastMessage",
                                               "sentAnnouncementOffsetsSeconds",
                                               "revision"};
};

/// One finished run.
struct ScheduleRunRecord {
  std::string id;
  std::string schedule_id;
  std::string server_id;
  ScheduleAction action = ScheduleAction::Start;
  Instant scheduled_for_utc;
  Instant started_at_utc;
  Instant finished_at_utc;
  ScheduleRunStatus status = ScheduleRunStatus::Pending;
  std::string message;
  std::optional<std::string> error;
  /// Started by the user rather than by the engine.
  bool manual = false;
  std::optional<uint32_t> delay_count;

  EK_RECORD(ScheduleRunRecord, id, schedule_id, server_id, action, scheduled_for_utc, started_at_utc,
            finished_at_utc, status, message, error, manual, delay_count);
  static constexpr std::array k_defaulted_keys{"error", "delayCount"};
};

struct SchedulerSettings {
  uint32_t default_missed_grace_minutes = 15;
  /// How many run records the store keeps.
  uint64_t history_limit = 500;

  EK_RECORD(SchedulerSettings, default_missed_grace_minutes, history_limit);
  static constexpr std::array k_defaulted_keys{"defaultMissedGraceMinutes", "historyLimit"};
};

/// The whole of `schedules.json`.
struct ScheduleStore {
  uint32_t schema_version = 2;
  SchedulerSettings settings;
  /// In the order in which they were created.
  std::vector<ScheduleEntry> schedules;
  /// Oldest first.
  std::vector<ScheduleRunRecord> history;

  EK_RECORD(ScheduleStore, schema_version, settings, schedules, history);
  static constexpr std::array k_defaulted_keys{"schemaVersion", "settings", "schedules", "history"};
};

}  // namespace emberkeep
