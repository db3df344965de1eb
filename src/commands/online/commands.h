#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands about a server's players.
[[nodiscard]] CommandTable online_commands();

}  // namespace emberkeep
