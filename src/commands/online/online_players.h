#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/models/app_state.h"
#include "commands/models/results.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// Who is on the server, from its map plugin and its console log or, when neither knows, from its reply to
/// "list", which takes 850 ms. Fails only for an unknown server and when "list" cannot be written.
[[nodiscard]] Result<OnlinePlayers> get_online_players(AppState& state, const std::string& server_id);

/// The map plugin's answer unless the run log counts otherwise; then, or without a map plugin's answer, the
/// run log's, with the player limit of server.properties. None when there is neither.
[[nodiscard]] std::optional<OnlinePlayers> choose_online_players(std::optional<OnlinePlayers> from_map,
                                                                 std::optional<OnlinePlayers> from_run_log,
                                                                 const Path& server_folder);

/// The first usable `max-players` value of server.properties.
[[nodiscard]] std::optional<uint64_t> read_max_players(const Path& server_folder);

/// The answer for a server that does not run: nobody.
[[nodiscard]] OnlinePlayers players_when_stopped();

/// The answer when no source gives a count.
[[nodiscard]] OnlinePlayers players_unknown(std::string message);

}  // namespace emberkeep
