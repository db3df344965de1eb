#pragma once

#include <memory>
#include <string>

#include "shell/desktop.h"

namespace emberkeep {

/// The user's desktop through GTK 3 and WebKitGTK, whose module the executable carries; null when there is
/// no display, or when the module does not load (which is said on standard error). Only then are those
/// libraries loaded, so a headless run keeps none of their memory.
[[nodiscard]] std::unique_ptr<Desktop> connect_to_desktop(const std::string& application_name);

#ifdef _WIN32
class Application;
class SessionWindow;

/// For a run without a window: the hidden session window that a run with one has, so that the end of the
/// user's session stops the servers here too (`Application::end_session`). To be kept while the application
/// runs; none, with the cause on standard error, when it cannot be made.
[[nodiscard]] std::unique_ptr<SessionWindow> watch_session_end(Application& application);
#endif

}  // namespace emberkeep
