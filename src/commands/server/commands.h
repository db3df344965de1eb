#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands that start, stop, list and delete servers and that use their console.
[[nodiscard]] CommandTable server_commands();

}  // namespace emberkeep
