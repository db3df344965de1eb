#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands around the application's own update.
[[nodiscard]] CommandTable app_update_commands();

}  // namespace emberkeep
