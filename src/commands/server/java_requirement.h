#pragma once

#include <cstdint>
#include <string_view>

#include "commands/models/runtime_config.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

/// The lowest major Java version with which a server of this Minecraft version is started.
[[nodiscard]] uint32_t required_java_version(std::string_view minecraft_version);

/// Probes the chosen Java; fails when it cannot be run or is too old for the server. Gives its major version.
[[nodiscard]] Result<uint32_t> check_java_requirement(const ServerInstance& server, const RuntimeConfig& config);

/// `check_java_requirement` for Forge and NeoForge, whose scripts run the chosen Java. Any other core's
/// script may bring its own, so it passes unprobed.
[[nodiscard]] Result<> check_script_java(const ServerInstance& server, const RuntimeConfig& config);

}  // namespace emberkeep
