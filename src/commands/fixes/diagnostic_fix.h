#pragma once

#include <string>

#include "commands/dispatch/app_handle.h"
#include "platform/result.h"

namespace emberkeep {

/// Performs one automatic fix for a registered server and says what it did. `fix` is exactly one of
/// "change_port", "detect_java", "accept_eula", "open_properties", "redownload_core", "create_plugins",
/// "create_mods" and "recommend_ram". Only "redownload_core" is refused while the server runs.
[[nodiscard]] Result<std::string> apply_diagnostic_fix(const AppHandle& app, const std::string& server_id,
                                                       const std::string& fix);

}  // namespace emberkeep
