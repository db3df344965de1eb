/*
 * Binds the server functions to the names by which they are called. The strings after a function
 * name its arguments in parameter order, so a change to a signature has to be matched here.
 */
#include "commands/server/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/server/console_log.h"
#include "commands/server/delete_server.h"
#include "commands/server/open_server_path.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "commands/server/stop_server.h"

namespace emberkeep {

CommandTable server_commands() {
  return {
      main_command("list_servers", list_servers),
      main_command("running_server_count", running_server_count),
      main_command("start_server", start_server, "serverId"),
      main_command("stop_server", stop_server, "serverId"),
      main_command("restart_server", restart_server, "serverId"),
      main_command("stop_all_servers", stop_all_running_servers),
      main_command("exit_app", exit_app),
      main_command("delete_server", delete_server, "serverId", "deleteFiles"),
      main_command("send_command", send_command, "serverId", "commandLine"),
      task_command("read_console_log", read_console_log, "serverId", "maxLines"),
      main_command("open_server_path", open_server_path, "serverId", "target"),
  };
}

}  // namespace emberkeep
