#pragma once

#include <memory>

#include "shell/desktop.h"

namespace emberkeep {

/// A GTK window filled by a WebKit view. Fails when the page's storage folder cannot be made or the icon
/// cannot be read.
[[nodiscard]] Result<std::unique_ptr<MainWindow>> open_web_window(WindowSetup setup);

}  // namespace emberkeep
