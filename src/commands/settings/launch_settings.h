#pragma once

#include <string_view>

#include "commands/models/runtime_config.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

inline constexpr std::string_view k_runtime_config_file = "runtime.json";

/// The server's runtime.json, neither validated nor normalised. Without that file: the registry entry's Java,
/// memory and port, the jar that core.json names, and defaults for the rest. Fails when the file is there but
/// unreadable or damaged. Writes nothing.
[[nodiscard]] Result<RuntimeConfig> load_runtime_config(const ServerInstance& server);

}  // namespace emberkeep
