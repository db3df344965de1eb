#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands about the data drive.
[[nodiscard]] CommandTable storage_commands();

}  // namespace emberkeep
