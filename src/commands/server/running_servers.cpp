#include "commands/server/running_servers.h"

#include "commands/settings/server_port.h"
#include "commands/storage/registry.h"

namespace emberkeep {

bool is_server_running(AppState& state, const std::string& server_id) {
  return state.running_servers.lock()->contains(server_id);
}

std::optional<RunningServer> find_running_server(AppState& state, const std::string& server_id) {
  const auto table = state.running_servers.lock();
  const auto entry = table->find(server_id);
  if (entry == table->end()) return std::nullopt;
  return entry->second;
}

size_t running_server_count(AppState& state) {
  return state.running_servers.lock()->size();
}

Result<std::vector<ServerInstance>> list_servers(AppState& state) {
  // Held throughout: a stale view of the table would overwrite the "error" of a server that just crashed.
  const auto table = state.running_servers.lock();
  return repair_servers([&](std::vector<ServerInstance>& servers) {
    for (ServerInstance& server : servers) {
      // The server listens where server.properties says, also after an edit made outside the application.
      if (const std::optional<uint16_t> port = listening_port(server)) server.port = *port;
      if (table->contains(server.id)) {
        server.status = "running";
      } else if (server.status == "running" || server.status == "starting" || server.status == "stopping") {
        server.status = "stopped";
      }
    }
  });
}

Result<> send_command(AppState& state, const std::string& server_id, const std::string& command_line) {
  // The console takes a line as one command: a line break would smuggle in a second one.
  if (command_line.find_first_of("\r\n") != std::string::npos) {
    return fail("명령은 한 줄로 입력하세요. 줄바꿈 문자는 보낼 수 없습니다.");
  }
  const auto server = find_running_server(state, server_id);
  if (!server) return fail("실행 중인 서버가 아닙니다.");
  if (server->is_from_earlier_run) {
    return fail(
        "이전 Emberkeep 실행에서 시작된 서버라 콘솔 명령을 보낼 수 없습니다. 서버를 다시 시작하면 콘솔을 "
        "사용할 수 있습니다.");
  }
  if (!server->process->has_input()) return fail("서버 콘솔 입력을 열 수 없습니다.");
  return server->process->write_input(command_line + "\n");
}

}  // namespace emberkeep
