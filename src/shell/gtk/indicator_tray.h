#pragma once

#include <memory>

#include "shell/desktop.h"

namespace emberkeep {

/// A notification-area icon through the desktop's StatusNotifier host. Its image is written to a folder of
/// this run, which goes with the icon.
[[nodiscard]] Result<std::unique_ptr<TrayIcon>> create_indicator_tray(TraySetup setup);

}  // namespace emberkeep
