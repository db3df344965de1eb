#pragma once

#include <string>
#include <string_view>

#include "commands/models/app_state.h"
#include "commands/plugins/plugin_file.h"
#include "platform/files.h"
#include "platform/result.h"

// Installing the system's own map plugin: the jar the executable carries becomes `plugins/EmberkeepMap.jar`.

namespace emberkeep {

inline constexpr char k_map_plugin_jar_name[] = "EmberkeepMap.jar";

/// True for a name whose extension is exactly "jar" and that contains "emberkeepmap" in any ASCII case.
[[nodiscard]] bool is_map_plugin_copy(std::string_view file_name);

/// Deletes every copy of the map plugin in `plugins_folder`, in listing order, except an entry named `keep`.
/// A missing folder is no error; unreadable entries are skipped; the first failing deletion ends the walk
/// with its text (deletions before it stay done).
[[nodiscard]] Result<> remove_old_map_plugin_jars(const Path& plugins_folder, std::string_view keep = {});

/// Writes the embedded jar as `plugins/EmberkeepMap.jar` of a stopped server whose core takes plugins, after
/// a backup of the folder, and then removes the older copies. The new bytes go through a temporary file that
/// is renamed over the jar, so a failure leaves the previous jar. Holds the server's change mark.
[[nodiscard]] Result<PluginFile> install_dynmap_plugin(AppState& state, const std::string& server_id);

}  // namespace emberkeep
