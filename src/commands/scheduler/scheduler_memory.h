#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"

// What the scheduler keeps beside the store file: the clock that every run, finish and pass reads, and the
// finishes that could not be stored yet.
namespace emberkeep {

/// Everything a finish writes: the record of the run and what becomes of the schedule.
struct FinishPlan {
  /// The copy of the schedule that the run worked on.
  ScheduleEntry entry;
  ScheduleRunRecord record;
  /// The schedule moves on to its next run (or, once only, ends).
  bool advance_schedule = false;
  /// For a run put off for players: its new time.
  std::optional<Instant> delayed_until;
};

struct SchedulerMemory {
  std::mutex mutex;
  /// Empty for the system clock.
  std::function<Instant()> clock;
  /// Finished runs whose records are still to be stored, oldest first. Their actions are never made again.
  std::vector<FinishPlan> unsaved;
};

/// The state's scheduler memory, made on first use; it lives as long as the state.
[[nodiscard]] SchedulerMemory& scheduler_memory(AppState& state);

/// The current instant by the scheduler's clock.
[[nodiscard]] Instant scheduler_now(AppState& state);

/// Replaces the scheduler's clock; an empty function brings back the system clock.
void set_scheduler_clock(AppState& state, std::function<Instant()> clock);

/// Keeps a finish that could not be stored, for a later pass.
void remember_unsaved_finish(AppState& state, FinishPlan plan);

/// A copy of the finishes that are still to be stored.
[[nodiscard]] std::vector<FinishPlan> unsaved_finishes(AppState& state);

/// Drops the kept finish of this record id.
void forget_unsaved_finish(AppState& state, const std::string& record_id);

/// Whether a run of the schedule that moves it on from this due time is finished but not yet stored.
[[nodiscard]] bool has_unsaved_finish(AppState& state, const std::string& schedule_id, const Instant& due);

}  // namespace emberkeep
