/*
 * Binds the names of the plugin commands to their functions. Functions that take the AppState and
 * change a server's plugins go through task_command, those that take only a server id through
 * main_command. The argument names follow the order of each function's parameters after the state.
 */
#include "commands/plugins/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/plugins/map_plugin_install.h"
#include "commands/plugins/map_plugin_status.h"
#include "commands/plugins/plugin_jars.h"

namespace emberkeep {

CommandTable plugins_commands() {
  return {
      main_command("list_plugins", list_plugins, "serverId"),
      task_command("remove_plugin", remove_plugin, "serverId", "fileName"),
      task_command("add_plugin_file", add_plugin_file, "serverId", "fileName", "bytes"),
      task_command("add_plugin_from_path", add_plugin_from_path, "serverId", "jarPath"),
      task_command("install_dynmap_plugin", install_dynmap_plugin, "serverId"),
      main_command("read_dynmap_status", read_dynmap_status, "serverId"),
      main_command("open_dynmap_map", open_dynmap_map, "serverId"),
  };
}

}  // namespace emberkeep
