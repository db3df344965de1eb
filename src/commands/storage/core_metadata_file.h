#pragma once

#include "commands/models/core_metadata.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

/// The server's core.json; fails when it is missing, unreadable or not a `CoreMetadata`.
[[nodiscard]] Result<CoreMetadata> read_core_metadata(const ServerInstance& server);

/// Replaces the server's core.json atomically. The server folder must exist.
[[nodiscard]] Result<> write_core_metadata(const ServerInstance& server, const CoreMetadata& metadata);

}  // namespace emberkeep
