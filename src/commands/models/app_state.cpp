#include "commands/models/app_state.h"

#include <tuple>
#include <utility>

namespace emberkeep {

AppState::~AppState() {
  drop_app_state(*this);
}

void drop_app_state(AppState& state) {
  state.shutting_down = true;
  const RunningServers servers = std::exchange(*state.running_servers.lock(), {});
  for (const auto& [id, server] : servers) std::ignore = stop_child_process(server, std::chrono::seconds(4));
}

}  // namespace emberkeep
