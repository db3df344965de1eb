#pragma once

#include <optional>

#include "commands/models/core_metadata.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

/// The server's core.json for the update commands: none when the file does not exist (the server's core is
/// then not one that Emberkeep manages). Any other failure to read or parse it says that core.json is at
/// fault, followed by the cause.
[[nodiscard]] Result<std::optional<CoreMetadata>> read_managed_core_metadata(const ServerInstance& server);

}  // namespace emberkeep
