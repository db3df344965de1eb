#pragma once

#include "shell/application.h"

namespace emberkeep {

/// The shared state, the hooks, every command and the application context, as the shell takes them.
[[nodiscard]] Result<Registrations> make_registrations();

}  // namespace emberkeep
