#include "commands/server/open_server_path.h"

#include "commands/storage/registry.h"
#include "platform/files.h"
#include "platform/open_with_default.h"

namespace emberkeep {
namespace {

Result<Path> map_plugin_place(const Path& server_folder) {
  const Path folder = server_folder / "plugins" / "EmberkeepMap";
  if (!path_exists(folder)) EK_TRY(create_folders(folder));
  return folder;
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
  EK_TRY_ASSIGN(const Path place, place_of(server.path, target));
  return open_path_with_default(place);
}

}  // namespace emberkeep
