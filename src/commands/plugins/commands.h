#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands that list, add and remove a server's plugin jars.
[[nodiscard]] CommandTable plugins_commands();

}  // namespace emberkeep
