#pragma once

#include "commands/core/core_download.h"
#include "commands/dispatch/app_handle.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

/// Creates the server's standard folders, puts the jar of its core in place (the newest build of its download
/// service, or the file in EMBERKEEP_EXTERNAL_JAR) and records it in core.json. Refuses the cores that have
/// no jar to fetch. Undoes nothing on failure. `before_swap`, when given, must pass before server.jar is
/// replaced.
[[nodiscard]] Result<> install_core_jar(const AppHandle& app, const ServerInstance& server,
                                        const BeforeJarSwap& before_swap = {});

}  // namespace emberkeep
