#include "commands/server/server_status.h"

#include "commands/models/events.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"

namespace emberkeep {

Result<ServerInstance> emit_server_status(const AppHandle& app, const std::string& server_id,
                                          const std::string& status) {
  auto stored = store_server_status(server_id, status);
  if (stored) app.emit("server-status", ServerStatusChange{server_id, status, now_rfc3339()});
  return stored;
}

}  // namespace emberkeep
