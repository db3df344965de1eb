#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands that list, remove and install a server's mods.
[[nodiscard]] CommandTable mods_commands();

}  // namespace emberkeep
