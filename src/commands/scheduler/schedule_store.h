#pragma once

#include <utility>

#include "commands/models/app_state.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/files.h"
#include "platform/result.h"

// The schedule store `schedules.json` in the data root. Nothing of it is kept in memory between operations:
// readers load a snapshot, writers hold `AppState::schedule_store_lock` from their load to their write-back.
namespace emberkeep {

/// `schedules.json` in the data root.
[[nodiscard]] Result<Path> schedule_store_path();

/// The store at `path`, normalised at `now`: the file, or when it is absent the "schedules.json.previous"
/// that an interrupted save left (read where it lies), or when neither exists the empty store. Takes the
/// older form (a list of schedules), refuses a file of a newer version, brings settings and schedules into
/// range, and arms enabled schedules that have no next run (switching off those that cannot run again, with
/// the reason in their `last_error`). Writes, moves and deletes nothing.
[[nodiscard]] Result<ScheduleStore> load_schedule_store(const Path& path, const Instant& now);

/// Replaces the file at `path` with `store` in the indented form, atomically, creating its folder; the store
/// is written as given. Fails with the step that failed; the old file then stays as it was.
[[nodiscard]] Result<> save_schedule_store(const Path& path, const ScheduleStore& store);

/// A snapshot of the store, loaded under the store lock. Fails when the lock is poisoned or the store cannot
/// be found or loaded.
[[nodiscard]] Result<ScheduleStore> read_schedule_store(AppState& state, const Instant& now);

/// Marks the store as version 2, keeps its newest run records up to the history limit (10 to 5000) and saves
/// it. The caller holds the store lock.
[[nodiscard]] Result<> write_back_schedule_store(const Path& path, ScheduleStore& store);

/// Holds the store lock, loads the store, lets `change` alter it, and writes it back; gives what `change`
/// gives. When loading or `change` fails, nothing is written.
template <typename Change>
[[nodiscard]] auto change_schedule_store(AppState& state, const Instant& now, Change&& change)
    -> decltype(change(std::declval<ScheduleStore&>())) {
  EK_TRY_ASSIGN(const auto lock, state.schedule_store_lock.lock_unless_poisoned());
  EK_TRY_ASSIGN(const Path path, schedule_store_path());
  EK_TRY_ASSIGN(ScheduleStore store, load_schedule_store(path, now));
  auto outcome = std::forward<Change>(change)(store);
  if (!outcome) return outcome;
  EK_TRY(write_back_schedule_store(path, store));
  return outcome;
}

}  // namespace emberkeep
