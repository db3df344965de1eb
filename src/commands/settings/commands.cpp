#include "commands/settings/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/settings/launch_settings.h"
#include "commands/settings/server_properties.h"

namespace emberkeep {

CommandTable settings_commands() {
  return {
      main_command("read_runtime_config", read_runtime_config, "serverId"),
      main_command("save_runtime_config", save_runtime_config, "serverId", "config"),
      main_command("read_server_properties", read_server_properties, "serverId"),
      main_command("save_server_properties", save_server_properties, "serverId", "payload"),
  };
}

}  // namespace emberkeep
