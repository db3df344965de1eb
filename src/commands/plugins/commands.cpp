#include "commands/plugins/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/plugins/plugin_jars.h"

namespace emberkeep {

CommandTable plugins_commands() {
  return {
      main_command("list_plugins", list_plugins, "serverId"),
      main_command("remove_plugin", remove_plugin, "serverId", "fileName"),
      main_command("add_plugin_file", add_plugin_file, "serverId", "fileName", "bytes"),
      main_command("add_plugin_from_path", add_plugin_from_path, "serverId", "jarPath"),
  };
}

}  // namespace emberkeep
