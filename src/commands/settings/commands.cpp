#include "commands/settings/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/settings/launch_settings.h"

namespace emberkeep {

CommandTable settings_commands() {
  return {
      main_command("read_runtime_config", read_runtime_config, "serverId"),
      main_command("save_runtime_config", save_runtime_config, "serverId", "config"),
  };
}

}  // namespace emberkeep
