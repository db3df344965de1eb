#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/models/app_state.h"
#include "commands/scheduler/schedule_views.h"
#include "platform/result.h"

namespace emberkeep {

/// How many schedules are armed and running, which comes next and how many runs were missed.
struct SchedulerSummary {
  uint64_t active_count = 0;
  uint64_t running_job_count = 0;
  std::optional<ScheduleView> next_schedule;
  uint64_t missed_count = 0;
  std::string background_requirement;

  EK_RECORD(SchedulerSummary, active_count, running_job_count, next_schedule, missed_count,
            background_requirement);
};

/// The summary of the store read at `now`. Fails when the store cannot be read or the set of running
/// schedules is poisoned.
[[nodiscard]] Result<SchedulerSummary> get_scheduler_summary(AppState& state, const Instant& now);

}  // namespace emberkeep
