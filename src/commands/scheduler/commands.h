#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands that keep and check schedules.
[[nodiscard]] CommandTable scheduler_commands();

}  // namespace emberkeep
