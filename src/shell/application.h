#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/dispatch/dispatcher.h"
#include "shell/asset_table.h"
#include "shell/bridge.h"
#include "shell/desktop.h"
#include "shell/task_pool.h"
#include "shell/updater/updater.h"

namespace emberkeep {

/// Everything that is compiled into the executable for the shell.
struct ApplicationContext {
  AppConfig config;
  AssetTable assets;
  std::string window_icon_png;
};

/// What the system registers with the shell. The hooks run on the main thread.
struct Registrations {
  std::shared_ptr<AppState> state;
  /// Runs once, after the window exists and before any command. Its failure ends the start-up.
  std::function<Result<>(const AppHandle&)> setup;
  /// Sees every close request of the window, before the page does.
  std::function<CloseDecision(const AppHandle&)> on_close_requested;
  /// Runs on every way out, after the last short command.
  std::function<void(const AppHandle&)> teardown;
  /// Runs instead of `teardown` when the user's session ends, where the system gives only a few seconds.
  std::function<void(const AppHandle&)> session_end;
  CommandTable commands;
  ApplicationContext context;
};

/// The page's address with the secret in its fragment, for a browser.
[[nodiscard]] std::string page_address(const Bridge& bridge);

/// Why the event loop ended.
struct Ending {
  int code = 0;
  /// The page asked for the executable to be started again.
  bool restart = false;
};

/// The desktop shell: it joins the event loop, the bridge, the dispatcher and the window.
class Application {
 public:
  /// Takes the bridge's port. Without a `desktop` the application is headless.
  [[nodiscard]] static Result<std::unique_ptr<Application>> build(Registrations registrations,
                                                                  std::optional<uint16_t> port,
                                                                  Desktop* desktop);
  /// Waits for the long commands that still run.
  ~Application();

  /// Opens the window, runs the set-up hook and begins to serve the page.
  [[nodiscard]] Result<> start();

  /// Keeps the calling thread as the main thread until an exit is requested, the window has closed or the
  /// process is told to end; then tears down.
  Ending run();

  /// The user's session ends (log-off, shut-down): ends the event loop and returns once the servers have
  /// stopped. Called on the main thread.
  void end_session();

  [[nodiscard]] const AppHandle& handle() const { return handle_; }
  [[nodiscard]] const Bridge& bridge() const { return *bridge_; }

 private:
  class Services;

  Application(Registrations registrations, Desktop* desktop);

  [[nodiscard]] BridgeRoutes routes();
  [[nodiscard]] Result<> open_window();
  void call_invoke_handler(CommandRequest request);
  [[nodiscard]] Answer call_facility(CommandRequest& call);
  [[nodiscard]] Answer call_tray_facility(CommandRequest& call);
  void request_close();

  const Registrations registrations_;
  Desktop* const desktop_;
  const std::shared_ptr<Services> services_;
  const AppHandle handle_;
  Updater updater_;
  TaskPool tasks_;
  const Dispatcher dispatcher_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<MainWindow> window_;
  /// The page has taken over the decision on close requests.
  bool page_holds_close_ = false;
};

}  // namespace emberkeep
