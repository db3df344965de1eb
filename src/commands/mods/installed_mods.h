#pragma once

#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/mods/mod_info.h"
#include "platform/result.h"

namespace emberkeep {

/// The mods of `modpack-lock.json` when it has a list of them; otherwise every "*.jar" of the `mods` folder,
/// in the order in which the system lists them.
[[nodiscard]] Result<std::vector<ModInfo>> list_installed_mods(const std::string& server_id);

/// Copies the `mods` folder into a new folder `backups/mods/<file stamp>`, then deletes `mods/<file_name>` (a
/// missing one is no error) and drops its entries from the lock file. Holds the server's change mark.
[[nodiscard]] Result<bool> remove_mod(AppState& state, const std::string& server_id,
                                      const std::string& file_name);

}  // namespace emberkeep
