#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/dispatch/app_config.h"
#include "platform/files.h"
#include "platform/result.h"

// What the shell needs of a windowing system. Everything here is used on the main thread only.
namespace emberkeep {

struct WindowSetup {
  WindowConfig config;
  std::string icon_png;
  /// The only origin that the window shows, without a final "/".
  std::string origin;
  /// Runs in the top frame before the page's own scripts.
  std::string startup_script;
  /// Where the page's local and indexed storage are kept.
  Path storage_folder;

  /// The user asked to close the window. It stays until it is destroyed.
  std::function<void()> on_close_requested;
  /// The page was replaced, has crashed or hangs: nothing that it asked for holds any more.
  std::function<void()> on_page_lost;
};

/// A window with a web view. Destroying it takes it off the screen.
class MainWindow {
 public:
  virtual ~MainWindow() = default;

  virtual void load_page() = 0;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  /// Shows a window that is empty until `load_page`.
  [[nodiscard]] virtual Result<std::unique_ptr<MainWindow>> open_window(WindowSetup setup) = 0;

  /// Shows `text` in a message dialog and waits until the user dismisses it.
  virtual void show_error(const std::string& text) = 0;

  /// Shows a folder dialog titled `title`, opened in `start` when given, and waits for the user's choice;
  /// none when cancelled.
  [[nodiscard]] virtual Result<std::optional<Path>> choose_folder(const std::string& title,
                                                                  const std::optional<Path>& start) = 0;

  /// Runs `last_duty` when the connection to the display breaks, which ends the process.
  virtual void on_disconnected(std::function<void()> last_duty) = 0;
};

}  // namespace emberkeep
