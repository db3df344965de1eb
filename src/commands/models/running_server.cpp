#include "commands/models/running_server.h"

#include <tuple>

namespace emberkeep {
namespace {

/// Giving back a large heap takes a moment even after a forced end.
constexpr std::chrono::seconds k_forced_end_wait{5};
constexpr std::chrono::seconds k_last_output_wait{2};

}  // namespace

void ask_to_stop(const RunningServer& server, InputAfterStop input) {
  if (server.process->has_input()) {
    // A script that runs the server may end in `pause`, which would otherwise wait for a key until the
    // forced end.
    if (server.process->write_input("stop\n") && input == InputAfterStop::close)
      server.process->close_input();
  } else {
    std::ignore = server.process->terminate();
  }
}

void close_input_of_lone_script(const RunningServer& server) {
  if (server.process->has_input() && server.process->only_its_script_is_left()) server.process->close_input();
}

Result<> stop_child_process(const RunningServer& server, std::chrono::milliseconds limit) {
  ask_to_stop(server);
  return finish_stop(server, limit);
}

Result<> finish_stop(const RunningServer& server, std::chrono::milliseconds limit) {
  if (server.process->wait_for(limit).value_or(std::nullopt)) return {};

  const Result<> killed = server.process->kill();
  EK_TRY_ASSIGN(const auto exit_code, server.process->wait_for(k_forced_end_wait));
  if (exit_code) return {};
  return fail(killed ? "강제 종료한 뒤에도 프로세스가 남아 있습니다." : killed.error());
}

void wait_for_last_output(const RunningServer& server) {
  const auto deadline = std::chrono::steady_clock::now() + k_last_output_wait;
  for (const auto& reader : server.output_readers) reader.wait_until(deadline);
}

}  // namespace emberkeep
