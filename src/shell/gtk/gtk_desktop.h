#pragma once

#include <memory>
#include <string>

#include "shell/desktop.h"

namespace emberkeep {

/// The user's desktop through GTK 3 and WebKitGTK; null when there is no display.
[[nodiscard]] std::unique_ptr<Desktop> connect_to_desktop(const std::string& application_name);

}  // namespace emberkeep
