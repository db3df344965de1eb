/*
 * Lists the settings commands in one table that ties each command's name to the function that runs
 * it.
 */
#include "commands/settings/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/settings/anti_xray_read.h"
#include "commands/settings/anti_xray_save.h"
#include "commands/settings/launch_settings.h"
#include "commands/settings/server_properties.h"
#include "commands/settings/settings_saves.h"

namespace emberkeep {

// The strings after a function name its arguments in parameter order: the reads and the open
// command take just "serverId", the saves a second argument, which is "payload" for
// server.properties and "config" otherwise.
CommandTable settings_commands() {
  return {
      main_command("read_runtime_config", read_runtime_config, "serverId"),
      main_command("save_runtime_config", save_runtime_config_command, "serverId", "config"),
      main_command("read_server_properties", read_server_properties, "serverId"),
      main_command("save_server_properties", save_server_properties_command, "serverId", "payload"),
      main_command("read_anti_xray_config", read_anti_xray_config, "serverId"),
      main_command("save_anti_xray_config", save_anti_xray_config_command, "serverId", "config"),
      main_command("open_anti_xray_config", open_anti_xray_config, "serverId"),
  };
}

}  // namespace emberkeep
