#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_request.h"
#include "commands/scheduler/schedule_views.h"
#include "platform/result.h"

// The commands that list, create, change and delete schedules, and list their runs. Each reads the store
// afresh; those that change it hold the store lock from their load to their write-back. `now` is the current
// instant of the whole command.
namespace emberkeep {

/// The schedules that match `filter`, in next-run order.
[[nodiscard]] Result<std::vector<ScheduleView>> list_schedules(AppState& state,
                                                               const std::optional<ScheduleFilter>& filter,
                                                               const Instant& now);

/// Validates the request and appends the new schedule. Fails when a stored schedule has its id already.
[[nodiscard]] Result<ScheduleView> create_schedule(AppState& state, ScheduleRequest request,
                                                   const Instant& now);

/// Replaces the schedule in its place, unless its run is in progress. The results of runs recorded since
/// the request was checked are kept.
[[nodiscard]] Result<ScheduleView> update_schedule(AppState& state, const std::string& schedule_id,
                                                   ScheduleRequest request, const Instant& now);

/// The locked half of `update_schedule`: puts `replacement`, built from an earlier look at the store, in the
/// place of the schedule with its id, carrying over the results of runs recorded since and raising the
/// revision of the entry found. Fails, writing nothing, when the schedule is gone.
[[nodiscard]] Result<ScheduleView> replace_schedule(AppState& state, ScheduleEntry replacement,
                                                    const Instant& now);

/// Removes every schedule with that id, unless its run is in progress; its run records stay.
[[nodiscard]] Result<> delete_schedule(AppState& state, const std::string& schedule_id, const Instant& now);

/// Switches a schedule on or off. Switching on one without a next run plans one, or fails when a one-off
/// schedule's time has passed or a repeating one has no next run.
[[nodiscard]] Result<ScheduleView> set_schedule_enabled(AppState& state, const std::string& schedule_id,
                                                        bool enabled, const Instant& now);

/// Switches every enabled schedule off and gives how many there were. Writes the store also when none was.
[[nodiscard]] Result<uint64_t> disable_all_schedules(AppState& state, const Instant& now);

/// The number of enabled schedules with a next run.
[[nodiscard]] Result<uint64_t> active_schedule_count(AppState& state, const Instant& now);

/// The run records that match `filter`, newest first, at most its limit (100 when none; 1 to 1000).
[[nodiscard]] Result<std::vector<ScheduleHistoryItem>> list_schedule_history(
    AppState& state, const std::optional<ScheduleHistoryFilter>& filter, const Instant& now);

}  // namespace emberkeep
