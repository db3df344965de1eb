#pragma once

#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/server_change.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

// Replacing the jar of a registered server. While one replacement, or any other change of the server's files,
// is under way, another one for the same server is refused.

namespace emberkeep {

/// Fails when the server is in the running-server table, or when the table's lock is poisoned.
[[nodiscard]] Result<> ensure_server_not_running(AppState& state, const std::string& server_id);

/// Saves the current server.jar in backups/jars and installs the core's jar anew; when that fails, puts the
/// saved jar back and says so in the error. Blocks for the whole download, holding the server's change mark
/// for `change`: fails at once when the server runs or another change holds the mark, and no start comes in
/// meanwhile.
[[nodiscard]] Result<> download_core_with_rollback(const AppHandle& app, const ServerInstance& server,
                                                   const ServerChange& change);

/// `download_core_with_rollback` for a stopped server of any core.
[[nodiscard]] Result<> download_core(const AppHandle& app, const std::string& server_id);

/// Like `download_core`, but only for a core that Emberkeep manages. Installs the newest build even when it
/// is the installed one.
[[nodiscard]] Result<> update_core(const AppHandle& app, const std::string& server_id);

/// Puts the most recently saved valid jar of backups/jars back as the stopped server's server.jar. The saved
/// copy stays, and core.json is not changed.
[[nodiscard]] Result<> rollback_core(AppState& state, const std::string& server_id);

}  // namespace emberkeep
