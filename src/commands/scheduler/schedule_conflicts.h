#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/models/json_writer.h"
#include "commands/models/record.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_request.h"
#include "platform/result.h"

namespace emberkeep {

/// A warning about a schedule that is about to be saved.
struct ScheduleConflict {
  std::string type;
  /// The other schedule, for an overlap.
  Omissible<std::string> schedule_id;
  Omissible<std::string> server_id;
  std::string title;
  std::string message;
  std::string severity = "warning";

  EK_RECORD(ScheduleConflict, type, schedule_id, server_id, title, message, severity);
};

/// Warns of a start for a running server, a stop for a stopped one, and of stored schedules of the same
/// server whose next run lies close to the request's first run (the schedule `exclude_schedule_id` left out).
/// Changes nothing. Fails when the request is invalid or the store cannot be read.
[[nodiscard]] Result<std::vector<ScheduleConflict>> check_schedule_conflicts(
    AppState& state, ScheduleRequest request, const std::optional<std::string>& exclude_schedule_id,
    const Instant& now);

}  // namespace emberkeep
