#include "commands/server/server_threads.h"

#include <array>
#include <chrono>
#include <thread>
#include <tuple>

#include "commands/server/console_log.h"
#include "commands/server/line_splitter.h"
#include "commands/server/lone_script.h"
#include "commands/server/running_servers.h"
#include "commands/server/server_status.h"

namespace emberkeep {
namespace {

constexpr std::chrono::milliseconds k_watch_interval{700};
/// How long a script may run no program before its server counts as ended: longer than a script that
/// starts its server again in a loop needs between two runs.
constexpr std::chrono::seconds k_lone_script_limit{3};

/// As much as a pipe holds, so one read empties it.
constexpr size_t k_read_size = 64 * 1024;

struct Ending {
  std::string status;
  std::string closing_line;
};

/// None while the process runs.
std::optional<Ending> ending_of(ChildProcess& process) {
  const auto exit_code = process.try_wait();
  if (!exit_code) return Ending{"error", "Emberkeep: 서버 프로세스 상태 확인에 실패했습니다."};
  if (!*exit_code) return std::nullopt;
  if (**exit_code == 0) return Ending{"stopped", "Emberkeep: 서버 프로세스가 종료되었습니다."};
  return Ending{"error",
                "Emberkeep: 서버 프로세스가 오류 코드 " + std::to_string(**exit_code) + "로 종료되었습니다."};
}

}  // namespace

void forward_console_output(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                            const OutputPipe& pipe) {
  LineSplitter splitter;
  std::array<char, k_read_size> buffer;
  while (const size_t size = pipe.read(buffer).value_or(0)) {
    append_console_lines(app, server_id, server_folder, splitter.add({buffer.data(), size}));
  }
  append_console_lines(app, server_id, server_folder, splitter.finish());
}

void watch_server_process(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                          const std::weak_ptr<ChildProcess>& process) {
  LoneScriptClock lone_script(k_lone_script_limit);
  while (true) {
    std::this_thread::sleep_for(k_watch_interval);
    const auto server = find_running_server(app.state(), server_id);
    if (!server || server->process != process.lock()) return;
    const auto ending = ending_of(*server->process);
    if (!ending) {
      // A script whose server has ended (or failed to start) may wait at its `pause` for a key; the end of
      // its input lets it go on to its own end, which is reported below.
      const bool is_alone = server->process->has_input() && server->process->only_its_script_is_left();
      if (lone_script.has_been_alone_long_enough(is_alone, std::chrono::steady_clock::now())) {
        close_input_of_lone_script(*server);
      }
      continue;
    }
    wait_for_last_output(*server);

    // Reported under the lock, so that no new start of this server can slip in before the report.
    const auto table = app.state().running_servers.lock();
    const auto entry = table->find(server_id);
    if (entry == table->end() || entry->second.process != server->process) return;
    if (entry->second.is_being_stopped) continue;
    table->erase(entry);
    std::ignore = emit_server_status(app, server_id, ending->status);
    append_console_line(app, server_id, server_folder, ending->closing_line);
    return;
  }
}

}  // namespace emberkeep
