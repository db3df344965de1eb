#pragma once

#include <string_view>

#include "commands/models/server_instance.h"
#include "platform/files.h"
#include "platform/result.h"

// Cores whose jar the user supplies. Each installer validates the jar before it writes anything, saves an
// existing server.jar in backups/jars, replaces it atomically and rewrites core.json. None asks whether the
// server runs.

namespace emberkeep {

/// The server folder must exist.
[[nodiscard]] Result<> install_custom_jar_from_path(const ServerInstance& server, const Path& jar_path);

/// `file_name` is only checked, never used. Creates the server folder when it is missing.
[[nodiscard]] Result<> install_custom_jar_from_bytes(const ServerInstance& server, std::string_view file_name,
                                                     std::string_view bytes);

/// `install_custom_jar_from_path` with the path in EMBERKEEP_EXTERNAL_JAR; fails when that is not set.
[[nodiscard]] Result<> install_external_jar_from_env(const ServerInstance& server);

/// Writes only the core.json of a Forge or NeoForge server, whose installer the user runs by hand.
[[nodiscard]] Result<> write_installer_core_metadata(const ServerInstance& server);

}  // namespace emberkeep
