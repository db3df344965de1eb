#pragma once

#include <string_view>

#include "commands/models/runtime_config.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// Creates or replaces eula.txt, recording that the user has accepted the Minecraft EULA.
[[nodiscard]] Result<> write_eula_file(const Path& server_folder);

/// Creates a new server's folder with its standard folders, then server.properties, eula.txt, runtime.json
/// and the start scripts, in that order. Stops at the first failure.
[[nodiscard]] Result<> write_first_files(const Path& server_folder, std::string_view core,
                                         const RuntimeConfig& config);

}  // namespace emberkeep
