#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands about server cores: their versions, their jars and the creation of a server.
[[nodiscard]] CommandTable core_commands();

}  // namespace emberkeep
