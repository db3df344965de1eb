#pragma once

#include <string>

#include "commands/models/app_state.h"
#include "platform/result.h"

namespace emberkeep {

/// Makes a backup of `kind` of the server as the backup command does, the server allowed to run when
/// `allow_running`; gives the kind of the backup made.
[[nodiscard]] Result<std::string> make_scheduled_backup(AppState& state, const std::string& server_id,
                                                        const std::string& kind, bool allow_running);

}  // namespace emberkeep
