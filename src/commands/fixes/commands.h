#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The command that applies an automatic fix.
[[nodiscard]] CommandTable fixes_commands();

}  // namespace emberkeep
