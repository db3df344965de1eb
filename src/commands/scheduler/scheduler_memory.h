#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/files.h"

// What the scheduler keeps beside the store file: the clock that every run, finish and pass reads, the
// finishes that could not be stored yet, the store as last read or written, and the signal that wakes the
// engine's thread.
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

/// What the file system says of the store file: when either changes, someone else changed the file.
struct StoreFileStamp {
  std::optional<uint64_t> size;
  std::optional<std::chrono::system_clock::time_point> modified;

  bool operator==(const StoreFileStamp&) const = default;
};

/// The store as the application last loaded or saved it, and how the file stood then.
struct KeptStore {
  Path path;
  StoreFileStamp stamp;
  /// The count of saves of any store in this process at that moment (see `schedule_store.cpp`).
  uint64_t saves = 0;
  std::shared_ptr<const ScheduleStore> store;
};

struct SchedulerMemory {
  std::mutex mutex;
  /// Reached only while `AppState::schedule_store_lock` is held, never under `mutex`.
  std::optional<KeptStore> kept_store;
  /// Counts the signals to the engine's thread; `woken` tells of each. Under `mutex`.
  uint64_t signals = 0;
  std::condition_variable woken;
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

/// Wakes the engine's thread, for instance because the store changed.
void signal_scheduler(AppState& state);

/// The count of signals so far, to hand to `wait_for_scheduler_signal`.
[[nodiscard]] uint64_t scheduler_signal_count(AppState& state);

/// Waits until a signal comes after the `seen`th, or `limit` has passed.
void wait_for_scheduler_signal(AppState& state, uint64_t seen, std::chrono::nanoseconds limit);

/// Keeps a finish that could not be stored, for a later pass.
void remember_unsaved_finish(AppState& state, FinishPlan plan);

/// A copy of the finishes that are still to be stored.
[[nodiscard]] std::vector<FinishPlan> unsaved_finishes(AppState& state);

/// Whether any finish is still to be stored.
[[nodiscard]] bool has_unsaved_finishes(AppState& state);

/// Drops the kept finish of this record id.
void forget_unsaved_finish(AppState& state, const std::string& record_id);

/// Whether a run of the schedule that moves it on from this due time is finished but not yet stored.
[[nodiscard]] bool has_unsaved_finish(AppState& state, const std::string& schedule_id, const Instant& due);

}  // namespace emberkeep
