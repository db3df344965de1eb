#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands of backups, restores, the world list and world import.
[[nodiscard]] CommandTable backup_commands();

}  // namespace emberkeep
