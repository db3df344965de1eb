#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "commands/models/guarded.h"
#include "commands/models/running_server.h"

namespace emberkeep {

/// The scheduler's clock and the runs whose records it still has to store; the scheduler defines it.
struct SchedulerMemory;

/// What holds a server's change mark; server_change.h defines them.
struct ServerChange;

/// A server's change mark: the change that holds it, if any, and whether a start holds it, alone or beside a
/// change that lets a start in.
struct ServerMark {
  const ServerChange* change = nullptr;
  bool starting = false;
};

/// How far an update of the application has come. Servers start only while it is `Idle`.
enum class AppUpdatePhase : uint8_t { Idle = 0, StoppingServers = 1, Installing = 2 };

/// Server id to process. Whoever takes an entry out owns the process from then on.
using RunningServers = std::map<std::string, RunningServer>;

/// The one state that commands and threads share. Nothing in it is stored on disk.
/// Lock order: `app_update_lock` before `running_servers` before `busy_server_ids`.
struct AppState {
  /// Runs `drop_app_state`.
  ~AppState();

  /// The runtime and the update guard go on when this lock is poisoned; a command that only makes sure that a
  /// server is stopped before it changes its files fails instead.
  Guarded<RunningServers> running_servers;

  /// The message of the latest schedule notification, for the tray.
  Guarded<std::optional<std::string>> last_schedule_result;
  /// Schedules whose run is in progress.
  Guarded<std::set<std::string>> running_schedule_ids;
  /// Servers whose files something is changing, with their change marks (server_change.h).
  Guarded<std::map<std::string, ServerMark>> busy_server_ids;
  /// Held around every read-modify-write of the schedule store.
  Guarded<> schedule_store_lock;
  /// Made on first use by the scheduler (scheduler_memory.h); held only to reach it.
  Guarded<std::shared_ptr<SchedulerMemory>> scheduler_memory;

  std::atomic<bool> shutting_down = false;

  /// Held around every change of `app_update_phase` and around every server start. Its value counts the
  /// times the phase became `StoppingServers`, so that a cancelled stop can tell a later one from itself.
  Guarded<uint64_t> app_update_lock;
  /// May be read without the lock.
  std::atomic<AppUpdatePhase> app_update_phase = AppUpdatePhase::Idle;
};

/// Sets `shutting_down`, empties the running-server table and stops its servers one after another, giving
/// each 4 seconds before it is ended by force.
void drop_app_state(AppState& state);

}  // namespace emberkeep
