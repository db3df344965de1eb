#pragma once

#include <string>

#include "commands/models/anti_xray_config.h"
#include "commands/models/app_state.h"
#include "commands/models/requests.h"
#include "commands/models/results.h"
#include "commands/models/runtime_config.h"
#include "platform/result.h"

// The saves of a server's settings as the page calls them. Each holds the server's change mark while it
// writes, so that it never writes into the files that a restore or an import is moving, and is refused with
// the holder's text while another holds it (server_change.h). They go through while the server runs.

namespace emberkeep {

/// `save_runtime_config` under the server's change mark.
[[nodiscard]] Result<RuntimeConfig> save_runtime_config_command(AppState& state, const std::string& server_id,
                                                                const RuntimeConfig& config);

/// `save_server_properties` under the server's change mark.
[[nodiscard]] Result<> save_server_properties_command(AppState& state, const std::string& server_id,
                                                      const ServerPropertiesPayload& payload);

/// `save_anti_xray_config` under the server's change mark.
[[nodiscard]] Result<AntiXrayStatus> save_anti_xray_config_command(AppState& state,
                                                                   const std::string& server_id,
                                                                   const AntiXrayConfig& config);

}  // namespace emberkeep
