#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/models/json_reader.h"
#include "commands/models/record.h"
#include "commands/scheduler/schedule_trigger.h"
#include "commands/scheduler/schedule_values.h"

// What the page sends to create, change or check a schedule, and to choose which schedules and runs it lists.
// Each is an object, or an array of exactly as many values as it has fields. Of a key that the arguments
// repeat, the last value counts.
namespace emberkeep {

/// A schedule as the page describes it. Every key is required.
struct ScheduleRequest {
  uint32_t schema_version = 0;
  std::string server_id;
  ScheduleAction action = ScheduleAction::Start;
  ScheduleTrigger trigger;
  bool enabled = false;
  ApiAnnouncementSettings announcement;
  bool backup_after_stop = false;
  PlayerPolicyMode player_policy = PlayerPolicyMode::Proceed;
  uint32_t player_delay_minutes = 0;
  uint32_t max_player_delays = 0;
  uint32_t missed_run_grace_minutes = 0;

  EK_RECORD(ScheduleRequest, schema_version, server_id, action, trigger, enabled, announcement,
            backup_after_stop, player_policy, player_delay_minutes, max_player_delays,
            missed_run_grace_minutes);
};

/// Which schedules to list; an absent field matches every schedule.
struct ScheduleFilter {
  std::optional<std::string> server_id;
  std::optional<ScheduleAction> action;
  std::optional<bool> enabled;

  EK_RECORD(ScheduleFilter, server_id, action, enabled);
};

/// Which run records to list, and how many at most.
struct ScheduleHistoryFilter {
  std::optional<std::string> schedule_id;
  std::optional<std::string> server_id;
  std::optional<ScheduleAction> action;
  std::optional<ScheduleRunStatus> status;
  std::optional<uint64_t> limit;

  EK_RECORD(ScheduleHistoryFilter, schedule_id, server_id, action, status, limit);
};

[[nodiscard]] json_reading::Outcome read_into(Json& value, ScheduleRequest& target);
[[nodiscard]] json_reading::Outcome read_into(Json& value, ScheduleFilter& target);
[[nodiscard]] json_reading::Outcome read_into(Json& value, ScheduleHistoryFilter& target);

}  // namespace emberkeep
