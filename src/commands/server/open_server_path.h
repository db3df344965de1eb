#pragma once

#include <string>

#include "platform/result.h"

namespace emberkeep {

/// Opens a place of a registered server in its default application. `target` is "logs", "mods", "plugins",
/// "backups", "properties" or "dynmap" (the map plugin's folder, created when missing); anything else opens
/// the server folder.
[[nodiscard]] Result<> open_server_path(const std::string& server_id, const std::string& target);

}  // namespace emberkeep
