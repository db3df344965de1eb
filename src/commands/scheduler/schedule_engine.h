#pragma once

#include <optional>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/result.h"

// The engine that makes stored schedules happen: its start, its thread and one pass of it.
namespace emberkeep {

/// The name the engine's thread shows: Linux keeps 15 bytes of "emberkeep-scheduler".
inline constexpr char k_scheduler_thread_name[] = "emberkeep-sched";

/// Puts the schedule among those being run; false when it is there already or the set's lock is poisoned.
[[nodiscard]] bool mark_schedule_running(AppState& state, const std::string& schedule_id);

/// Takes the schedule out of those being run (nothing when the set's lock is poisoned).
void clear_schedule_running(AppState& state, const std::string& schedule_id);

/// Why a run found `now`, after its due time, is not made any more; none while it is within the entry's
/// grace minutes.
[[nodiscard]] std::optional<std::string> missed_reason(const ScheduleEntry& entry, const Instant& due,
                                                       const Instant& now);

/// One pass at `now`: the announcements, then the finishes still to be stored, then every due schedule in
/// the store's order, each read again just before it runs; then the tray.
[[nodiscard]] Result<> run_engine_pass(const AppHandle& app, const Instant& now);

/// The body of the engine's thread: a pass, unless an update is under way, then a second's sleep, until the
/// application shuts down.
void run_scheduler_thread(const AppHandle& app);

/// Makes sure the store can be read (a damaged one is kept aside and a new one begun), then starts the
/// engine's thread.
[[nodiscard]] Result<> start_schedule_engine(const AppHandle& app);

}  // namespace emberkeep
