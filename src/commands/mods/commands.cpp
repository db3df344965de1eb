/*
 * Binds the mods command names to their functions and argument names; the install is a task
 * command, the others are main commands.
 */
#include "commands/mods/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/mods/installed_mods.h"
#include "commands/mods/mods_transaction.h"

namespace emberkeep {

CommandTable mods_commands() {
  return {
      main_command("list_installed_mods", list_installed_mods, "serverId"),
      task_command("install_mods", install_mods, "serverId"),
      main_command("remove_mod", remove_mod, "serverId", "fileName"),
  };
}

}  // namespace emberkeep
