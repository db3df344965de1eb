#pragma once

#include <span>

namespace emberkeep {

/// The map plugin's jar (EmberkeepMap.jar) as the build made it, byte for byte.
[[nodiscard]] std::span<const unsigned char> embedded_map_plugin_jar();

}  // namespace emberkeep
