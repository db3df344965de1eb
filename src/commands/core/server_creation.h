#pragma once

#include "commands/dispatch/app_handle.h"
#include "commands/models/requests.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

/// Makes a new server with its folder, first files and core, registers it as stopped and gives its entry.
/// When the core cannot be installed, a folder that was made for the server is removed again; one that
/// existed before never is. No mods are installed, whatever `install_recommended_mods` says.
[[nodiscard]] Result<ServerInstance> create_server(const AppHandle& app, const CreateServerRequest& request);

}  // namespace emberkeep
