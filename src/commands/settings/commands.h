#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands that read and save a server's launch settings, server.properties and anti-xray settings.
[[nodiscard]] CommandTable settings_commands();

}  // namespace emberkeep
