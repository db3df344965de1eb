#pragma once

#include <string>
#include <string_view>

#include "commands/models/runtime_config.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

inline constexpr std::string_view k_runtime_config_file = "runtime.json";

/// The server's runtime.json, neither validated nor normalised. Without that file: the registry entry's Java,
/// memory and port, the jar that core.json names, and defaults for the rest. Either way the port is the one
/// of server.properties when that file names one (`listening_port`). Fails when runtime.json is there but
/// unreadable or damaged. Writes nothing.
[[nodiscard]] Result<RuntimeConfig> load_runtime_config(const ServerInstance& server);

/// `config` with its accepted jar name, or the first rule it breaks. Every value that the start scripts copy
/// in unquoted or between double quotes is checked here, so that a script stays one plain command.
[[nodiscard]] Result<RuntimeConfig> check_runtime_config(RuntimeConfig config);

/// `load_runtime_config` of the registered server.
[[nodiscard]] Result<RuntimeConfig> read_runtime_config(const std::string& server_id);

/// Checks the settings, replaces runtime.json and the start scripts, sets server.properties' "server-port" to
/// the port when that changes (a server without the file gets the editor's default entries with the port),
/// then puts their Java path (trimmed, none when blank), memory and port into the registry entry.
/// Gives the settings with the accepted jar name. A refused setting changes nothing; a failed write puts back
/// every file written before it, so that the save happens whole or not at all.
[[nodiscard]] Result<RuntimeConfig> save_runtime_config(const std::string& server_id,
                                                        const RuntimeConfig& config);

}  // namespace emberkeep
