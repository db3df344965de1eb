#pragma once

#include <string>

#include "commands/models/anti_xray_config.h"
#include "commands/models/results.h"
#include "platform/result.h"

namespace emberkeep {

/// Cleans and checks the settings, copies the Paper files that exist into a new folder of backups/config,
/// writes the settings into the main section and the Nether's (the End's switched off), and answers what
/// the files then say. A refused setting touches no file; each file is replaced whole, one after another.
[[nodiscard]] Result<AntiXrayStatus> save_anti_xray_config(const std::string& server_id,
                                                           const AntiXrayConfig& config);

}  // namespace emberkeep
