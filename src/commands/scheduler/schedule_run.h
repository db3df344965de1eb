#pragma once

#include <exception>
#include <expected>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "commands/dispatch/app_handle.h"
#include "commands/models/results.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/result.h"

namespace emberkeep {

/// The beginning of the answer when a worker ended without a result.
inline constexpr char k_worker_lost[] = "예약 작업 스레드를 기다리지 못했습니다: ";

/// Runs `body` on a thread of its own and gives its result once it has ended; a body that throws, or a
/// thread that cannot be started, gives `k_worker_lost` and why.
template <typename T>
[[nodiscard]] std::expected<Result<T>, std::string> run_on_worker(std::function<Result<T>()> body) {
  std::packaged_task<Result<T>()> task(std::move(body));
  auto outcome = task.get_future();
  try {
    std::thread(std::move(task)).join();
    return outcome.get();
  } catch (const std::exception& lost) {
    return std::unexpected(std::string(k_worker_lost) + lost.what());
  }
}

/// Who is on the server: the same check as the command `get_online_players`.
[[nodiscard]] Result<OnlinePlayers> collect_online_players(const AppHandle& app,
                                                           const std::string& server_id);

/// One run of `entry` (a copy taken when the run began) from its running notification to its record: for a
/// stop or restart the player check and policy, then the server's change mark and the action on a worker.
/// The caller has put the schedule among the running ones.
[[nodiscard]] Result<ScheduleRunRecord> run_schedule(const AppHandle& app, const ScheduleEntry& entry,
                                                     const Instant& scheduled_for, bool manual,
                                                     bool advance_schedule);

}  // namespace emberkeep
