#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/dispatch/app_config.h"
#include "commands/dispatch/tray.h"
#include "platform/files.h"
#include "platform/result.h"

// What the shell needs of a windowing system. Everything here is used on the main thread only.
namespace emberkeep {

struct WindowSetup {
  WindowConfig config;
  std::string icon_png;
  /// The only origin that the window shows, without a final "/".
  std::string origin;
  /// The page's address with the secret in its fragment, as a run without a window prints it: for a desktop
  /// that leaves the page to the user's browser.
  std::string browser_address;
  /// Runs in the top frame before the page's own scripts.
  std::string startup_script;
  /// Where the page's local and indexed storage are kept.
  Path storage_folder;

  /// The user asked to close the window. It stays until it is destroyed.
  std::function<void()> on_close_requested;
  /// The page was replaced, has crashed or hangs: nothing that it asked for holds any more.
  std::function<void()> on_page_lost;
  /// The user's session ends (log-off, shut-down, a restart for updates) where the system tells the window
  /// so: stops the application and returns once its servers have stopped.
  std::function<void()> on_session_end;
};

/// A window with a web view. Destroying it takes it off the screen.
class MainWindow {
 public:
  virtual ~MainWindow() = default;

  virtual void load_page() = 0;

  virtual void hide() = 0;
  virtual void show() = 0;
  virtual void unminimize() = 0;
  virtual void focus() = 0;

  /// False where the user's browser shows the page instead: then the shell has no window to hide, show or
  /// close, and `show` opens the page once more.
  [[nodiscard]] virtual bool is_own_window() const { return true; }
};

struct TraySetup {
  std::string id;
  TrayContent content;
  std::string icon_png;
  TrayHandlers handlers;
};

/// A notification-area icon. Destroying it takes it away.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;

  virtual void set_content(const TrayContent& content) = 0;
  /// Whether something shows the icon to the user now.
  [[nodiscard]] virtual bool is_reachable() = 0;
  /// Removes the files that the icon keeps, without touching the display; for a process that ends because
  /// the display has gone.
  virtual void remove_files() {}
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  /// Shows a window that is empty until `load_page`.
  [[nodiscard]] virtual Result<std::unique_ptr<MainWindow>> open_window(WindowSetup setup) = 0;

  /// Fails only when the icon or its menu cannot be made; where nothing shows icons yet, it is made all the
  /// same.
  [[nodiscard]] virtual Result<std::unique_ptr<TrayIcon>> create_tray(TraySetup setup) = 0;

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
