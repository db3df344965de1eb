#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

// Uses of the running-server table. Each takes the table's lock, poisoned or not.
namespace emberkeep {

[[nodiscard]] bool is_server_running(AppState& state, const std::string& server_id);

/// A copy of the server's entry, through which its process can be used without the lock.
[[nodiscard]] std::optional<RunningServer> find_running_server(AppState& state, const std::string& server_id);

[[nodiscard]] size_t running_server_count(AppState& state);

/// The registry, after correcting (and saving, when that works) every stored status that the table
/// contradicts and every port that the server's server.properties contradicts.
[[nodiscard]] Result<std::vector<ServerInstance>> list_servers(AppState& state);

/// Types `command_line`, unchanged, and a line feed into the server's console. Fails when the line holds a
/// line break, when the server is not running or when its console takes no input.
[[nodiscard]] Result<> send_command(AppState& state, const std::string& server_id,
                                    const std::string& command_line);

}  // namespace emberkeep
