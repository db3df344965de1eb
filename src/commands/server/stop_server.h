#pragma once

#include <chrono>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

// The ways to stop a server. Each blocks its caller, and a server stays in the running-server table until
// every process of it has ended.
namespace emberkeep {

/// Sends "stop", ends the server by force after 8 seconds, and gives its entry, stored as "stopped" (also
/// when it was not running). Fails, leaving it running, when not even force ends it.
[[nodiscard]] Result<ServerInstance> stop_server(const AppHandle& app, const std::string& server_id);

/// `stop_server`, then `start_server`.
[[nodiscard]] Result<ServerInstance> restart_server(const AppHandle& app, const std::string& server_id);

/// Stops every running server, one after another, giving each 10 seconds. Fails, after trying all, when one
/// survives even force.
[[nodiscard]] Result<> stop_all_running_servers(const AppHandle& app);

/// Stops every running server for the end of the user's session, when the system gives the application only a
/// few seconds: "stop" goes to all of them first, and then they get 10 seconds together before those still
/// running are ended by force. Fails, after trying all, when one survives even force.
[[nodiscard]] Result<> stop_all_running_servers_at_once(const AppHandle& app);

/// Stops every running server and then ends the application with code 0, whether or not all could be ended.
void exit_app(const AppHandle& app);

/// Saves the world, sends "stop" and waits. It never uses force: once `timeout` has passed it fails and
/// leaves the server running.
[[nodiscard]] Result<ServerInstance> stop_server_gracefully(const AppHandle& app,
                                                            const std::string& server_id,
                                                            std::chrono::seconds timeout);

}  // namespace emberkeep
