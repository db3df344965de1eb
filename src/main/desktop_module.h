#pragma once

#include <memory>
#include <string>

#include "shell/desktop.h"

namespace emberkeep {

/// The user's desktop through GTK 3 and WebKitGTK, whose module the executable carries; null when there is
/// no display, or when the module does not load (which is said on standard error). Only then are those
/// libraries loaded, so a headless run keeps none of their memory.
[[nodiscard]] std::unique_ptr<Desktop> connect_to_desktop(const std::string& application_name);

}  // namespace emberkeep
