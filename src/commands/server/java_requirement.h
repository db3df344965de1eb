#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/list_items.h"
#include "commands/models/runtime_config.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

/// The lowest major Java version with which a server of this Minecraft version is started.
[[nodiscard]] uint32_t required_java_version(std::string_view minecraft_version);

/// The lines that follow a refusal of the chosen Java: where a server's Java is chosen, and the path of the
/// oldest of the `detected` runtimes (in their order) that is at least `required`, when there is one.
[[nodiscard]] std::string java_choice_hint(uint32_t required, const std::vector<JavaInstall>& detected);

/// Probes the chosen Java and gives its major version; fails when it cannot be run or is too old for the
/// server, followed by `java_choice_hint` of the runtimes that Java detection finds.
[[nodiscard]] Result<uint32_t> check_java_requirement(const ServerInstance& server, const RuntimeConfig& config);

/// `check_java_requirement` for Forge and NeoForge, whose scripts run the chosen Java. Any other core's
/// script may bring its own, so it passes unprobed.
[[nodiscard]] Result<> check_script_java(const ServerInstance& server, const RuntimeConfig& config);

}  // namespace emberkeep
