#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/models/json_writer.h"
#include "commands/models/record.h"
#include "commands/scheduler/schedule_entry.h"

// What the page sees of schedules and of their runs.
namespace emberkeep {

/// The outcome of a schedule's last run.
struct ScheduleLastResult {
  ScheduleRunStatus status = ScheduleRunStatus::Pending;
  Omissible<Instant> at;
  Omissible<std::string> message;
  Omissible<std::string> error;

  EK_RECORD(ScheduleLastResult, status, at, message, error);
};

/// A schedule as the page shows and edits it; the fields of a request keep the request's keys.
struct ScheduleView {
  uint32_t schema_version = 2;
  std::string id;
  std::string server_id;
  /// Left out when the server is no longer registered.
  Omissible<std::string> server_name;
  ScheduleAction action = ScheduleAction::Start;
  ScheduleTrigger trigger;
  std::optional<Instant> next_run_at;
  Instant created_at;
  Instant updated_at;
  bool enabled = false;
  ApiAnnouncementSettings announcement;
  bool backup_after_stop = false;
  PlayerPolicyMode player_policy = PlayerPolicyMode::Proceed;
  uint32_t player_delay_minutes = 0;
  uint32_t max_player_delays = 0;
  uint32_t delay_count = 0;
  uint32_t missed_run_grace_minutes = 0;
  std::optional<ScheduleLastResult> last_result;
  std::optional<std::string> last_error;

  EK_RECORD(ScheduleView, schema_version, id, server_id, server_name, action, trigger, next_run_at,
            created_at, updated_at, enabled, announcement, backup_after_stop, player_policy,
            player_delay_minutes, max_player_delays, delay_count, missed_run_grace_minutes, last_result,
            last_error);
};

/// One run record as the history list shows it.
struct ScheduleHistoryItem {
  std::string id;
  std::string schedule_id;
  std::string server_id;
  Omissible<std::string> server_name;
  ScheduleAction action = ScheduleAction::Start;
  ScheduleRunStatus status = ScheduleRunStatus::Pending;
  Instant scheduled_at;
  Instant started_at;
  Instant finished_at;
  std::string message;
  Omissible<std::string> error;
  /// Left out when the run was never put off.
  Omissible<uint32_t> delay_count;

  EK_RECORD(ScheduleHistoryItem, id, schedule_id, server_id, server_name, action, status, scheduled_at,
            started_at, finished_at, message, error, delay_count);
};

/// The names of the registered servers, read from the registry once; none when it cannot be read.
class ServerNames {
 public:
  /// Reads the registry.
  ServerNames();
  /// The name of the first server with this id; none when there is no such server.
  [[nodiscard]] Omissible<std::string> of(const std::string& server_id) const;

 private:
  std::vector<std::pair<std::string, std::string>> names_;
};

/// The view of `entry`, with the name of its server from `names`. An entry without a trigger shows a one-off
/// trigger at its planned run.
[[nodiscard]] ScheduleView build_schedule_view(const ScheduleEntry& entry, const ServerNames& names);

/// `build_schedule_view` with the registry read for this one view.
[[nodiscard]] ScheduleView build_schedule_view(const ScheduleEntry& entry);

/// The history item of `record`, with the name of its server from `names`.
[[nodiscard]] ScheduleHistoryItem build_history_item(const ScheduleRunRecord& record,
                                                     const ServerNames& names);

/// Enabled and with a next run.
[[nodiscard]] bool is_active(const ScheduleEntry& entry);

/// Sorts by next run, those without one first; equal ones keep their order.
void sort_in_next_run_order(std::vector<ScheduleEntry>& schedules);

/// Whether a run of the schedule is in progress; true when the set of running schedules is poisoned.
[[nodiscard]] bool is_schedule_running(AppState& state, const std::string& schedule_id);

/// Whether the store holds an active schedule; false when it cannot be read.
[[nodiscard]] bool has_active_schedules(AppState& state);

}  // namespace emberkeep
