#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands that show and analyse a server's logs and find the installed Java runtimes.
[[nodiscard]] CommandTable diagnostics_commands();

}  // namespace emberkeep
