#include "commands/fixes/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/fixes/diagnostic_fix.h"

namespace emberkeep {

CommandTable fixes_commands() {
  return {
      task_command("apply_diagnostic_fix", apply_diagnostic_fix, "serverId", "fix"),
  };
}

}  // namespace emberkeep
