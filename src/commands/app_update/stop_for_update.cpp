#include "commands/app_update/stop_for_update.h"

#include <algorithm>
#include <thread>

#include "commands/app_update/update_guard.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"

namespace emberkeep {
namespace {

constexpr std::chrono::milliseconds k_poll_interval{250};

/// The "server-status" payload for a server that ended here.
struct StoppedForUpdate {
  std::string at;
  std::string server_id;
  std::string status = "stopped";

  EK_RECORD(StoppedForUpdate, at, server_id, status);
};

/// Drops from `awaited` every run that is over. One that is still in the table is taken out and added to
/// `ended`; any other is reported by whoever took it. Stops at a process whose state cannot be read.
Result<> take_ended(AppState& state, RunningServers& awaited, RunningServers& ended) {
  const auto table = state.running_servers.lock();
  std::erase_if(awaited, [&](const auto& run) {
    const auto entry = table->find(run.first);
    return entry == table->end() || entry->second.process != run.second.process;
  });
  for (const auto& [id, server] : RunningServers(awaited)) {
    if (table->at(id).is_being_stopped) continue;
    const auto exit_code = server.process->try_wait();
    if (!exit_code) return fail("서버 프로세스 상태를 확인하지 못했습니다: " + exit_code.error());
    if (!exit_code->has_value()) {
      close_input_of_lone_script(server);
      continue;
    }
    ended.insert(table->extract(id));
    awaited.erase(id);
  }
  return {};
}

/// Succeeds once none of `awaited` runs any more.
Result<> wait_until_ended(const AppHandle& app, RunningServers awaited, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    RunningServers ended;
    const Result<> polled = take_ended(app.state(), awaited, ended);
    for (const auto& [id, server] : ended) {
      wait_for_last_output(server);
      std::ignore = store_server_status(id, "stopped");
      app.emit("server-status", StoppedForUpdate{.at = now_rfc3339(), .server_id = id});
    }
    if (!polled || awaited.empty()) return polled;
    if (std::chrono::steady_clock::now() >= deadline) {
      return fail(
          "제한 시간 안에 종료되지 않은 서버가 있어 업데이트를 중단했습니다. 서버를 강제 종료하지 "
          "않았습니다.");
    }
    std::this_thread::sleep_for(k_poll_interval);
  }
}

std::vector<std::string> running_server_ids(AppState& state) {
  const auto table = state.running_servers.lock();
  std::vector<std::string> ids;
  for (const auto& [id, server] : *table) ids.push_back(id);
  return ids;
}

}  // namespace

std::chrono::seconds update_stop_limit(std::optional<uint64_t> timeout_seconds) {
  return std::chrono::seconds(std::clamp<uint64_t>(timeout_seconds.value_or(60), 5, 120));
}

Result<StopAllServersResult> stop_all_servers_and_wait(const AppHandle& app,
                                                       std::chrono::milliseconds limit) {
  AppState& state = app.state();
  EK_TRY_ASSIGN(const StopTicket ticket, enter_stopping_phase(state));

  const RunningServers stop_list = *state.running_servers.lock();
  // A server that outlives the wait keeps running, with its console: nothing is forced here.
  for (const auto& [id, server] : stop_list) ask_to_stop(server, InputAfterStop::keep);
  const Result<> waited = wait_until_ended(app, stop_list, limit);

  if (leave_stopping_phase(state, ticket, waited.has_value())) {
    return StopAllServersResult{
        .stopped = true,
        .message = stop_list.empty() ? "실행 중인 서버가 없습니다." : "모든 서버를 안전하게 종료했습니다."};
  }
  return StopAllServersResult{
      .stopped = false,
      .remaining_server_ids = running_server_ids(state),
      .message = waited ? "업데이트가 취소되었거나 다시 실행 중인 서버가 있어 설치를 시작하지 않았습니다."
                        : waited.error()};
}

Result<StopAllServersResult> stop_all_servers_for_update(const AppHandle& app,
                                                         std::optional<uint64_t> timeout_seconds) {
  try {
    return stop_all_servers_and_wait(app, update_stop_limit(timeout_seconds));
  } catch (const std::exception& error) {
    return fail(std::string("서버 종료 작업을 기다리지 못했습니다: ") + error.what());
  }
}

}  // namespace emberkeep
