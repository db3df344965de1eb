#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/results.h"
#include "platform/files.h"
#include "platform/result.h"

// Which web map plugin a server has, where its settings are, and where its map can be seen. Only what is on
// disk counts; nothing is cached.

namespace emberkeep {

/// A map plugin's jar found in a folder.
struct DetectedMapPlugin {
  /// The jar's name as the folder lists it (not UTF-8 parts replaced).
  std::string plugin_file;
  /// The plugin's settings file, built from the server folder; none when no candidate exists.
  std::optional<Path> settings_path;
  std::string kind;
  std::string plugin_name;
  uint16_t default_port = 0;
};

/// The map plugin among a folder's entries, in the order given: a jar (extension exactly "jar") decides the
/// plugin whose token its lower-cased name contains first, tested in the order emberkeepmap, dynmap, bluemap,
/// pl3xmap. The first jar of the system's own plugin wins; without one, the first jar of another map plugin.
/// Settings paths are built from `server_folder`.
[[nodiscard]] std::optional<DetectedMapPlugin> detect_map_plugin_among(const std::vector<Path>& entries,
                                                                       const Path& server_folder);

/// `detect_map_plugin_among` over `folder`'s listing; the folder's parent is the server folder. None when the
/// folder is missing or unreadable, has no parent, or holds no map plugin's jar.
[[nodiscard]] std::optional<DetectedMapPlugin> detect_map_plugin(const Path& folder);

/// The map plugin of a registered server (its `plugins` folder first, then `mods`), the port and switch its
/// settings file gives, and the map's addresses here and on the local network. Fails only for an unknown id.
/// Safe to call from any thread.
[[nodiscard]] Result<MapPluginStatus> read_dynmap_status(const std::string& server_id);

/// Opens the map's local address in the default browser.
[[nodiscard]] Result<bool> open_dynmap_map(const std::string& server_id);

}  // namespace emberkeep
