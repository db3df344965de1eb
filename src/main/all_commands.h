#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The whole command surface: the tables of all modules, joined.
[[nodiscard]] CommandTable all_commands();

}  // namespace emberkeep
