#pragma once

#include <optional>

#include "commands/models/json_fwd.h"
#include "commands/models/results.h"

namespace emberkeep {

/// The players of a map plugin's state; none unless it is an object with a `players` array.
[[nodiscard]] std::optional<OnlinePlayers> players_from_map_plugin(const Json& state);

/// Asks an installed and enabled map plugin for its state, waiting at most 900 ms.
/// None when there is no such plugin or no usable answer.
[[nodiscard]] std::optional<OnlinePlayers> ask_map_plugin(const MapPluginStatus& plugin);

}  // namespace emberkeep
