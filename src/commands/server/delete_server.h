#pragma once

#include <optional>
#include <string>

#include "commands/models/app_state.h"
#include "platform/result.h"

namespace emberkeep {

/// Takes a stopped server out of the registry; with `delete_files` its folder is deleted first, following no
/// link. It refuses a folder that does not look like a server's, and one that holds the application's data,
/// the user's home or another server. When the deletion fails half-way the server stays listed, with the
/// status "error", and can be deleted again. Holds the server's change mark throughout, and is refused with
/// the holder's text while another holds it (server_change.h).
[[nodiscard]] Result<> delete_server(AppState& state, const std::string& server_id,
                                     std::optional<bool> delete_files);

}  // namespace emberkeep
