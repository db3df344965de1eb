#include "commands/server/open_server_path.h"

#include "commands/plugins/map_plugin_status.h"
#include "commands/storage/registry.h"
#include "platform/files.h"
#include "platform/open_with_default.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// The detected map plugin's settings file, or the own plugin's folder. When nothing is there yet, the folder
/// that would hold it is created and opened instead.
Result<Path> map_plugin_place(const Path& server_folder) {
  std::optional<DetectedMapPlugin> found = detect_map_plugin(server_folder / "plugins");
  if (!found) found = detect_map_plugin(server_folder / "mods");
  const Path place =
      found && found->settings_path ? *found->settings_path : server_folder / "plugins" / "EmberkeepMap";
  if (path_exists(place) || is_link(place)) return place;

  const std::string last = place.filename().string();
  const size_t dot = last.find('.', 1);
  if (dot != std::string::npos) {
    if (!place.has_parent_path()) return place;
    EK_TRY(create_folders(place.parent_path()));
    return place.parent_path();
  }
  EK_TRY(create_folders(place));
  return place;
}

Result<Path> place_of(const Path& server_folder, const std::string& target) {
  if (target == "logs" || target == "mods" || target == "plugins" || target == "backups") {
    return server_folder / target;
  }
  if (target == "properties") return server_folder / "server.properties";
  if (target == "dynmap") return map_plugin_place(server_folder);
  return server_folder;
}

}  // namespace

Result<> open_server_path(const std::string& server_id, const std::string& target) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  EK_TRY_ASSIGN(const Path place, place_of(path_from_utf8(server.path), target));
  return open_path_with_default(place);
}

}  // namespace emberkeep
