/*
 * Binds the two player look-ups to command names, one as a main command and one as a task command.
 */
#include "commands/online/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/online/online_players.h"
#include "commands/online/player_overview.h"

namespace emberkeep {

CommandTable online_commands() {
  return {
      main_command("list_player_overview", list_player_overview, "serverId"),
      task_command("get_online_players", get_online_players, "serverId"),
  };
}

}  // namespace emberkeep
