#pragma once

#include <optional>
#include <string>
#include <utility>

#include "commands/dispatch/app_handle.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/result.h"

// The engine that makes stored schedules happen: its start, its thread and one pass of it.
namespace emberkeep {

/// The name of the engine's thread. Windows shows it whole; Linux keeps its first 15 bytes,
/// "emberkeep-sched".
inline constexpr char k_scheduler_thread_name[] = "emberkeep-scheduler";

/// Puts the schedule among those being run; false when it is there already or the set's lock is poisoned.
[[nodiscard]] bool mark_schedule_running(AppState& state, const std::string& schedule_id);

/// Takes the schedule out of those being run (nothing when the set's lock is poisoned).
void clear_schedule_running(AppState& state, const std::string& schedule_id);

/// Puts the schedule among those being run (when it is not there yet) and takes it out again when the mark
/// ends, whichever way the run ends.
class RunningMark {
 public:
  RunningMark(AppState& state, std::string schedule_id)
      : state_(state),
        schedule_id_(std::move(schedule_id)),
        held_(mark_schedule_running(state, schedule_id_)) {}
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;
  ~RunningMark() {
    if (held_) clear_schedule_running(state_, schedule_id_);
  }
  [[nodiscard]] bool held() const { return held_; }

 private:
  AppState& state_;
  std::string schedule_id_;
  bool held_;
};

/// Why a run found `now`, after its due time, is not made any more; none while it is within the entry's
/// grace minutes.
[[nodiscard]] std::optional<std::string> missed_reason(const ScheduleEntry& entry, const Instant& due,
                                                       const Instant& now);

/// One pass at `now`: the announcements, then the finishes still to be stored, then every due schedule in
/// the store's order, each read again just before it runs and among the running ones until its run has
/// ended in any way, an exception included; then the tray. Writes the store only for what it did.
[[nodiscard]] Result<> run_engine_pass(const AppHandle& app, const Instant& now);

/// The body of the engine's thread, until the application shuts down: unless an update is under way, a pass
/// when something is due or the store, the running servers or the kept finishes changed; then a sleep until
/// the next due instant or announcement moment, a change of the store by the application, or a second at
/// most.
void run_scheduler_thread(const AppHandle& app);

/// Makes sure the store can be read (a damaged one is kept aside and a new one begun), then starts the
/// engine's thread.
[[nodiscard]] Result<> start_schedule_engine(const AppHandle& app);

}  // namespace emberkeep
