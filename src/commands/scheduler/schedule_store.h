#pragma once

#include <memory>
#include <utility>

#include "commands/models/app_state.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/files.h"
#include "platform/result.h"

// The schedule store `schedules.json` in the data root. The application keeps the store as it last loaded or
// saved it (in the scheduler memory) and reads the file again only after a save of its own that did not keep
// the result, or when the file's size or modification time changed. Readers take a shared snapshot; writers
// hold `AppState::schedule_store_lock` from their load to their write-back.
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

/// The store as it stands, never changed once given out.
using StoreSnapshot = std::shared_ptr<const ScheduleStore>;

/// The kept store when it still stands for the file at `path`, else the file loaded (normalised at `now`) and
/// kept. The caller holds the store lock. Fails as `load_schedule_store` does.
[[nodiscard]] Result<StoreSnapshot> kept_schedule_store(AppState& state, const Path& path,
                                                        const Instant& now);

/// `kept_schedule_store` under the store lock, at the store's path.
[[nodiscard]] Result<StoreSnapshot> read_schedule_snapshot(AppState& state, const Instant& now);

/// A copy of the store, loaded under the store lock. Fails when the lock is poisoned or the store cannot
/// be found or loaded.
[[nodiscard]] Result<ScheduleStore> read_schedule_store(AppState& state, const Instant& now);

/// Marks the store as version 2, keeps its newest run records up to the history limit (10 to 5000) and saves
/// it. The caller holds the store lock.
[[nodiscard]] Result<> write_back_schedule_store(const Path& path, ScheduleStore& store);

/// `write_back_schedule_store`, then keeps the store as saved and wakes the engine's thread. After a failed
/// save the file is read again at the next use.
[[nodiscard]] Result<> write_back_and_keep(AppState& state, const Path& path, ScheduleStore store);

/// Holds the store lock, loads the store, lets `change` alter it, and writes it back; gives what `change`
/// gives. When loading or `change` fails, nothing is written.
template <typename Change>
[[nodiscard]] auto change_schedule_store(AppState& state, const Instant& now, Change&& change)
    -> decltype(change(std::declval<ScheduleStore&>())) {
  EK_TRY_ASSIGN(const auto lock, state.schedule_store_lock.lock_unless_poisoned());
  EK_TRY_ASSIGN(const Path path, schedule_store_path());
  EK_TRY_ASSIGN(const StoreSnapshot kept, kept_schedule_store(state, path, now));
  ScheduleStore store = *kept;
  auto outcome = std::forward<Change>(change)(store);
  if (!outcome) return outcome;
  EK_TRY(write_back_and_keep(state, path, std::move(store)));
  return outcome;
}

}  // namespace emberkeep
