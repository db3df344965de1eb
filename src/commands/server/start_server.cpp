#include "commands/server/start_server.h"

#include <array>
#include <future>
#include <thread>
#include <tuple>

#include "commands/models/server_change.h"
#include "commands/server/console_log.h"
#include "commands/server/java_requirement.h"
#include "commands/server/run_records.h"
#include "commands/server/script_command.h"
#include "commands/server/server_status.h"
#include "commands/server/server_threads.h"
#include "commands/settings/java_command.h"
#include "commands/settings/launch_settings.h"
#include "commands/storage/registry.h"
#include "platform/environment.h"
#include "platform/spawn.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr const char* k_nothing_to_launch = "실행할 server.jar 또는 실행 스크립트가 없습니다.";
constexpr const char* k_banner =
    "Emberkeep: 서버를 백그라운드에서 시작합니다. 창을 따로 띄우지 않고 이 콘솔에 로그를 표시합니다.";

#ifdef _WIN32
constexpr std::array k_scripts{"run.bat", "start.bat"};
constexpr auto build_launch_of_script = build_cmd_script_command;
#else
constexpr std::array k_scripts{"run.sh", "start.sh"};
constexpr auto build_launch_of_script = build_script_command;
#endif

/// An installer's script goes before the one written from the launch settings.
std::optional<std::string> find_script(const Path& folder) {
  for (const char* script : k_scripts) {
    if (path_exists(folder / script)) return script;
  }
  return std::nullopt;
}

Result<Launch> choose_launch(const ServerInstance& server) {
  const Path folder = path_from_utf8(server.path);
  const auto script = find_script(folder);
  if (!path_exists(folder / "server.jar") && !script) return fail(k_nothing_to_launch);

  EK_TRY_ASSIGN(const RuntimeConfig config, load_runtime_config(server));
  if (is_file(folder / path_from_utf8(config.jar_name))) {
    EK_TRY_ASSIGN(const uint32_t java_version, check_java_requirement(server, config));
    // Not in start.bat, which a user may run with another Java.
    return build_java_command(config, utf8_stream_options(java_version));
  }
  if (!script) return fail(k_nothing_to_launch);
  EK_TRY(check_script_java(server, config));
  return build_launch_of_script(*script, config, environment_variable("PATH"));
}

/// Stores and announces "running" for a server whose process runs, which stays so when the store fails.
Result<ServerInstance> announce_running(const AppHandle& app, const std::string& server_id) {
  auto stored = emit_server_status(app, server_id, "running");
  if (!stored) return fail("서버를 시작했지만 상태를 저장하지 못했습니다: " + stored.error());
  return stored;
}

/// The future is ready once the stream's last line has been forwarded.
std::shared_future<void> start_reader(const AppHandle& app, const ServerInstance& server, OutputPipe pipe) {
  std::packaged_task<void(const AppHandle&, const std::string&, const Path&, const OutputPipe&)> reader(
      forward_console_output);
  auto done = reader.get_future();
  std::thread(std::move(reader), app, server.id, path_from_utf8(server.path), std::move(pipe)).detach();
  return done;
}

/// Hands the new process to its threads and to the table.
Result<ServerInstance> supervise(const AppHandle& app, const ServerInstance& server, SpawnedProcess& child) {
  // Recorded before anyone watches the process, so that no end can be seen before the record exists.
  child.process = record_run(server.id, std::move(child.process));
  RunningServer running{.process = child.process,
                        .output_readers = {start_reader(app, server, std::move(child.standard_output)),
                                           start_reader(app, server, std::move(child.standard_error))}};
  // The watcher needs this lock, so even a server that dies at once is reported as "running" first.
  const auto table = app.state().running_servers.lock();
  std::thread(watch_server_process, app, server.id, path_from_utf8(server.path), std::weak_ptr(child.process))
      .detach();
  table->emplace(server.id, std::move(running));
  return announce_running(app, server.id);
}

Result<ServerInstance> launch_server(const AppHandle& app, const ServerInstance& server,
                                     const Launch& launch) {
  const std::string launch_failed = "서버 실행에 실패했습니다: ";
  auto child = spawn_process(launch, path_from_utf8(server.path));
  if (!child) return fail(launch_failed + child.error());
  try {
    return supervise(app, server, *child);
  } catch (const std::system_error& no_thread) {
    std::ignore = child->process->kill();
    return fail(launch_failed + no_thread.what());
  }
}

Result<ServerInstance> start(const AppHandle& app, const std::string& server_id, bool mark_held) {
  AppState& state = app.state();
  const auto update_lock = state.app_update_lock.lock();
  if (state.app_update_phase != AppUpdatePhase::Idle) {
    return fail("Emberkeep 앱 업데이트를 준비하거나 설치하는 동안에는 서버를 시작할 수 없습니다.");
  }
  // Held until the process is in the table, so that no change of the server's files begins meanwhile.
  std::optional<ServerChangeClaim> starting;
  if (const auto table = state.running_servers.lock(); table->contains(server_id)) {
    return announce_running(app, server_id);
  } else if (!mark_held) {
    EK_TRY_ASSIGN(starting, claim_server_for_start(state, server_id));
  }

  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  EK_TRY_ASSIGN(const Launch launch, choose_launch(server));
  std::ignore = reset_console_log(path_from_utf8(server.path));
  append_console_line(app, server_id, path_from_utf8(server.path), k_banner);
  return launch_server(app, server, launch);
}

}  // namespace

Result<ServerInstance> start_server(const AppHandle& app, const std::string& server_id) {
  return start(app, server_id, false);
}

Result<ServerInstance> start_server_holding_mark(const AppHandle& app, const std::string& server_id) {
  return start(app, server_id, true);
}

}  // namespace emberkeep
