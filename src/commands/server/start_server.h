#pragma once

#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

/// Starts a registered server with a fresh console log and gives its entry, stored as "running". A server
/// that already runs is only reported as running again. Fails during an application update, when there is
/// nothing to launch, when the chosen Java is missing or too old, and with the holder's refusal while a
/// change other than a backup holds the server's change mark (server_change.h).
[[nodiscard]] Result<ServerInstance> start_server(const AppHandle& app, const std::string& server_id);

/// `start_server` for a caller that holds the server's change mark (server_change.h) itself.
[[nodiscard]] Result<ServerInstance> start_server_holding_mark(const AppHandle& app,
                                                               const std::string& server_id);

}  // namespace emberkeep
