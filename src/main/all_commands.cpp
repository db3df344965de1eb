#include "main/all_commands.h"

#include "commands/app_update/commands.h"
#include "commands/backup/commands.h"
#include "commands/core/commands.h"
#include "commands/diagnostics/commands.h"
#include "commands/fixes/commands.h"
#include "commands/mods/commands.h"
#include "commands/network/commands.h"
#include "commands/online/commands.h"
#include "commands/plugins/commands.h"
#include "commands/scheduler/commands.h"
#include "commands/server/commands.h"
#include "commands/settings/commands.h"
#include "commands/storage/commands.h"

namespace emberkeep {

CommandTable all_commands() {
  const CommandTable modules[] = {
      app_update_commands(), backup_commands(),    core_commands(),    diagnostics_commands(),
      fixes_commands(),      mods_commands(),      network_commands(), online_commands(),
      plugins_commands(),    scheduler_commands(), server_commands(),  settings_commands(),
      storage_commands(),
  };
  CommandTable joined;
  for (const CommandTable& table : modules) joined.insert(joined.end(), table.begin(), table.end());
  return joined;
}

}  // namespace emberkeep
