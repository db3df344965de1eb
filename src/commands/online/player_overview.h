#pragma once

#include <string>

#include "commands/models/results.h"
#include "platform/result.h"

namespace emberkeep {

/// The players that the server has seen, its operators, its whitelist and its bans, as its own files list
/// them. A file that is missing or no JSON array gives an empty list. Fails only for an unknown server.
[[nodiscard]] Result<PlayerOverview> list_player_overview(const std::string& server_id);

}  // namespace emberkeep
