#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/desktop.h"
#include "shell/windows/session_window.h"

namespace emberkeep {

/// The desktop on Windows, where no web view is built in: the page opens in the user's default browser, with
/// the secret in the address's fragment, and the shell's own pieces are the notification-area icon and the
/// system's dialogs. Made on the main thread, which must then run a message loop (`MainLoop`).
class WindowsDesktop : public Desktop {
 public:
  /// `instance_name`, when given, names the run's session window (session_window.h), which opening the
  /// window makes; it is asked for once the run holds its data root.
  explicit WindowsDesktop(std::string application_name, std::function<std::wstring()> instance_name = {});
  ~WindowsDesktop() override;

  /// A page in the browser rather than a window: opening it again opens another tab.
  Result<std::unique_ptr<MainWindow>> open_window(WindowSetup setup) override;
  Result<std::unique_ptr<TrayIcon>> create_tray(TraySetup setup) override;
  void show_error(const std::string& text) override;
  Result<std::optional<Path>> choose_folder(const std::string& title,
                                            const std::optional<Path>& start) override;
  /// Windows keeps no connection to a display that could break.
  void on_disconnected(std::function<void()> last_duty) override;

 private:
  const std::string application_name_;
  const std::function<std::wstring()> instance_name_;
  bool owns_com_ = false;
};

/// The page shown by the user's browser: `load_page` and `show` hand `address` to the default browser.
/// Failures are shown in a message dialog, with the address for the user to open by hand.
class BrowserPage : public MainWindow {
 public:
  BrowserPage(std::string address, std::string application_name)
      : address_(std::move(address)), application_name_(std::move(application_name)) {}

  void load_page() override;
  void hide() override {}
  /// A double click on the icon asks for the window several times; a browser would open as many tabs, so
  /// asking again within `k_same_request` of the last time opens nothing.
  void show() override;
  void unminimize() override {}
  void focus() override {}
  [[nodiscard]] bool is_own_window() const override { return false; }

  /// Kept as long as the page: it opens the page for a second start and stops the servers at the session's
  /// end.
  void keep(std::unique_ptr<SessionWindow> session) { session_ = std::move(session); }

 private:
  static constexpr std::chrono::milliseconds k_same_request{1500};

  const std::string address_;
  const std::string application_name_;
  std::optional<std::chrono::steady_clock::time_point> last_shown_;
  std::unique_ptr<SessionWindow> session_;
};

}  // namespace emberkeep
