#include "commands/server/stop_server.h"

#include <algorithm>
#include <thread>
#include <tuple>

#include "commands/server/running_servers.h"
#include "commands/server/server_status.h"
#include "commands/server/start_server.h"
#include "commands/storage/registry.h"

namespace emberkeep {
namespace {

constexpr std::chrono::seconds k_stop_limit{8};
constexpr std::chrono::seconds k_stop_all_limit{10};
constexpr std::chrono::milliseconds k_save_pause{750};
constexpr std::chrono::milliseconds k_script_end_poll{200};

/// Tells the watcher whether a stop will report this server's end. Gives the entry, if there is one.
std::optional<RunningServer> mark_being_stopped(AppState& state, const std::string& server_id, bool value) {
  const auto table = state.running_servers.lock();
  const auto entry = table->find(server_id);
  if (entry == table->end()) return std::nullopt;
  entry->second.is_being_stopped = value;
  return entry->second;
}

/// Takes the `ended` run, if any, out of the table and reports "stopped". When a run ended, a failed store
/// says so: the server has stopped all the same.
Result<ServerInstance> report_stopped(const AppHandle& app, const std::string& server_id,
                                      const std::optional<RunningServer>& ended) {
  if (ended) wait_for_last_output(*ended);
  const auto table = app.state().running_servers.lock();
  if (const auto entry = table->find(server_id); entry != table->end()) {
    const bool was_started_again = !ended || entry->second.process != ended->process;
    if (was_started_again) return find_server(server_id);
    table->erase(entry);
  }
  auto stored = emit_server_status(app, server_id, "stopped");
  if (!stored && ended) return fail("서버를 종료했지만 상태를 저장하지 못했습니다: " + stored.error());
  return stored;
}

/// Ends a server that is marked as being stopped, by `stop`. One that survives goes back to its watcher.
template <typename Stop>
Result<> end_process(AppState& state, const std::string& server_id, const RunningServer& server, Stop stop) {
  const Result<> ended = stop(server);
  if (ended) return {};
  mark_being_stopped(state, server_id, false);
  return fail("서버 프로세스를 종료하지 못했습니다: " + ended.error());
}

Result<> end_process(AppState& state, const std::string& server_id, const RunningServer& server,
                     std::chrono::seconds limit) {
  return end_process(state, server_id, server,
                     [limit](const RunningServer& running) { return stop_child_process(running, limit); });
}

RunningServers mark_all_being_stopped(AppState& state) {
  const auto table = state.running_servers.lock();
  for (auto& [id, server] : *table) server.is_being_stopped = true;
  return *table;
}

/// Saves the world and asks the server to stop: through its console, or, for a server without one, by the
/// signal to end, on which a Java server saves its world as it would on "stop".
Result<> ask_to_save_and_stop(AppState& state, const std::string& server_id, const RunningServer& server) {
  if (!server.process->has_input()) {
    const auto sent = server.process->terminate();
    if (!sent) return fail("서버 종료 신호를 보내지 못했습니다: " + sent.error());
    return {};
  }
  if (const auto sent = send_command(state, server_id, "save-all flush"); !sent) {
    return fail("서버 저장 명령을 보내지 못했습니다: " + sent.error());
  }
  std::this_thread::sleep_for(k_save_pause);
  if (const auto sent = send_command(state, server_id, "stop"); !sent) {
    return fail("서버 종료 명령을 보내지 못했습니다: " + sent.error());
  }
  // The input stays open: a server that outlives this stop is still run from its console.
  return {};
}

/// Waits at most `limit` for a server asked to stop to end. A script that outlives its server (a run.bat
/// ending in `pause`) gets the end of its input and so goes on to its own end; as long as the server itself
/// runs, its console stays open.
Result<std::optional<int>> wait_for_stopped(const RunningServer& server, std::chrono::seconds limit) {
  using std::chrono::milliseconds;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
    EK_TRY_ASSIGN(const std::optional<int> exit_code,
                  server.process->wait_for(std::clamp(left, milliseconds::zero(), k_script_end_poll)));
    if (exit_code || left <= k_script_end_poll) return exit_code;
    close_input_of_lone_script(server);
  }
}

}  // namespace

Result<ServerInstance> stop_server(const AppHandle& app, const std::string& server_id) {
  const auto server = mark_being_stopped(app.state(), server_id, true);
  if (server) EK_TRY(end_process(app.state(), server_id, *server, k_stop_limit));
  return report_stopped(app, server_id, server);
}

Result<ServerInstance> restart_server(const AppHandle& app, const std::string& server_id) {
  EK_TRY(stop_server(app, server_id));
  return start_server(app, server_id);
}

Result<> stop_all_running_servers(const AppHandle& app) {
  Result<> outcome;
  for (const auto& [id, server] : mark_all_being_stopped(app.state())) {
    if (const Result<> ended = end_process(app.state(), id, server, k_stop_all_limit); ended) {
      std::ignore = report_stopped(app, id, server);
    } else {
      outcome = ended;
    }
  }
  return outcome;
}

Result<> stop_all_running_servers_at_once(const AppHandle& app) {
  const RunningServers servers = mark_all_being_stopped(app.state());
  for (const auto& [id, server] : servers) ask_to_stop(server);
  const auto deadline = std::chrono::steady_clock::now() + k_stop_all_limit;
  const auto finish_in_time = [deadline](const RunningServer& server) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return finish_stop(server, std::max(left, std::chrono::milliseconds::zero()));
  };
  Result<> outcome;
  for (const auto& [id, server] : servers) {
    if (const Result<> ended = end_process(app.state(), id, server, finish_in_time); ended) {
      std::ignore = report_stopped(app, id, server);
    } else {
      outcome = ended;
    }
  }
  return outcome;
}

void exit_app(const AppHandle& app) {
  std::ignore = stop_all_running_servers(app);
  app.exit(0);
}

Result<ServerInstance> stop_server_gracefully(const AppHandle& app, const std::string& server_id,
                                              std::chrono::seconds timeout) {
  const auto server = find_running_server(app.state(), server_id);
  if (!server) return report_stopped(app, server_id, server);

  EK_TRY(ask_to_save_and_stop(app.state(), server_id, *server));
  std::ignore = emit_server_status(app, server_id, "stopping");

  const auto exit_code = wait_for_stopped(*server, timeout);
  if (!exit_code) return fail("서버 종료 상태를 확인하지 못했습니다: " + exit_code.error());
  if (*exit_code) return report_stopped(app, server_id, server);
  std::ignore = emit_server_status(app, server_id, "running");
  return fail("서버가 " + std::to_string(timeout.count()) +
              "초 안에 종료되지 않았습니다. 안전을 위해 강제 종료하지 않았습니다.");
}

}  // namespace emberkeep
