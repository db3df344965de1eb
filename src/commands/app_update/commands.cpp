/*
 * Binds the names of the update commands to their functions. Only the stop of all servers takes an
 * argument from the caller, and it can sleep between polls for up to 120 seconds.
 */
#include "commands/app_update/commands.h"

#include "commands/app_update/stop_for_update.h"
#include "commands/app_update/update_environment.h"
#include "commands/app_update/update_guard.h"
#include "commands/dispatch/binding.h"

namespace emberkeep {

CommandTable app_update_commands() {
  return {
      main_command("get_app_update_environment", get_app_update_environment),
      main_command("begin_app_update_install", begin_app_update_install),
      main_command("cancel_app_update_install", cancel_app_update_install),
      main_command("open_app_download_page", open_app_download_page),
      task_command("stop_all_servers_for_update", stop_all_servers_for_update, "timeoutSeconds"),
  };
}

}  // namespace emberkeep
