#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/plugins/plugin_file.h"
#include "platform/result.h"

// The jars of a server's `plugins` folder. Every change first copies the folder (`backup_plugins_folder`),
// holds the server's change mark, and is refused while the server runs.

namespace emberkeep {

/// The jars ("jar" in any letter case) in the order in which the system lists them; creates the folder.
[[nodiscard]] Result<std::vector<PluginFile>> list_plugins(const std::string& server_id);

/// Writes `bytes`, a valid jar, as `plugins/<file_name>`, replacing a jar of that name.
[[nodiscard]] Result<PluginFile> add_plugin_file(AppState& state, const std::string& server_id,
                                                 const std::string& file_name,
                                                 const std::vector<uint8_t>& bytes);

/// Copies the valid jar at `jar_path` into `plugins` under its own name, replacing a jar of that name.
[[nodiscard]] Result<PluginFile> add_plugin_from_path(AppState& state, const std::string& server_id,
                                                      const std::string& jar_path);

/// Deletes `plugins/<file_name>`; a jar that is not there is no error.
[[nodiscard]] Result<bool> remove_plugin(AppState& state, const std::string& server_id,
                                         const std::string& file_name);

}  // namespace emberkeep
