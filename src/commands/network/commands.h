#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands about this computer's ports and address.
[[nodiscard]] CommandTable network_commands();

}  // namespace emberkeep
