#pragma once

#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The commands whose module is not built yet. Each reads its arguments and runs in its execution class like
/// any other, and then answers that the feature is not available.
[[nodiscard]] CommandTable pending_commands();

}  // namespace emberkeep
