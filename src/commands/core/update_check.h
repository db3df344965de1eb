#pragma once

#include <string>

#include "commands/models/results.h"
#include "platform/result.h"

namespace emberkeep {

/// Compares the build in the server's core.json with the newest one of the core's service; any difference
/// counts as an update. A core that Emberkeep does not manage is answered without a request. Writes nothing.
[[nodiscard]] Result<CoreUpdateCheck> check_core_update(const std::string& server_id);

}  // namespace emberkeep
