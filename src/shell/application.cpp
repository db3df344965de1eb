/*
 * Joins the page, the main thread and the desktop into one application with an ordered start and
 * end. Requests arrive through the lambdas of `routes()` and are posted to the main loop; there
 * commands go to the dispatcher and facilities are answered directly, while updater operations
 * move on to the task pool. `Services` holds what application handles share: the events, the loop,
 * the window pointer and the tray icon behind its mutex. `build`, `start` and `run` follow each
 * other in that order, and `run` blocks until the loop ends, then tears down.
 */
#include "shell/application.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <utility>

#include "commands/models/json.h"
#include "commands/storage/data_root.h"
#include "platform/environment.h"
#include "shell/console_gap_notice.h"
#include "shell/main_loop.h"
#include "shell/memory_tray.h"
#include "shell/updater/updater_facility.h"

namespace emberkeep {
namespace {

// Passed to the one task pool that runs both the dispatcher's spawned commands and the updater
// operations, so a change affects both.
constexpr size_t k_max_long_commands = 64;
/// How long an exit waits for the last answers and events to reach the page.
constexpr std::chrono::milliseconds k_drain_limit{1000};

std::unexpected<std::string> not_found(const std::string& name) {
  return fail("Command " + name + " not found");
}

constexpr std::string_view k_updater_prefix = "updater/";

/// The system whose words the page uses for its paths, programs and files.
#ifdef _WIN32
constexpr std::string_view k_running_system = "windows";
#else
constexpr std::string_view k_running_system = "linux";
#endif

// An executable path that cannot be determined becomes an empty `Path`, so the updater is still
// constructed.
UpdaterSetup updater_setup(const AppConfig& config) {
  return {.endpoint = config.updater.endpoint,
          .public_key = config.updater.pubkey,
          .running_version = config.version,
          .executable = executable_path().value_or(Path())};
}

/// Tells the page that it is inside the shell, and only the application's own page.
std::string startup_script(const Bridge& bridge) {
  // Both values are written as JSON, which turns them into quoted and escaped script literals. A
  // page from another origin fails the comparison and gets no token.
  return "if (location.origin === " + to_compact_json(bridge.origin()) +
         ") window.__EMBERKEEP_SHELL__ = { token: " + to_compact_json(bridge.secret().reveal()) + " };";
}

}  // namespace

// Browsers do not send the fragment to a server, so the secret is not part of the request for the
// page.
std::string page_address(const Bridge& bridge) {
  return bridge.origin() + "/#token=" + bridge.secret().reveal();
}

/// The part of the shell that application handles keep alive.
class Application::Services : public ShellServices {
 public:
  Services(AppConfig config, Desktop* desktop, std::string icon_png)
      : config_(std::move(config)), desktop_(desktop), icon_png_(std::move(icon_png)) {}

  const AppConfig& config() const override { return config_; }
  void emit(std::string_view event, std::string_view payload_json) override {
    events->emit(event, payload_json);
  }
  void emit_each(std::string_view event, std::span<const std::string_view> payloads_json) override {
    events->emit_each(event, payloads_json);
  }
  void emit_console_lines(std::string_view server_id,
                          std::span<const std::string_view> payloads_json) override {
    // The server's id goes along as a third argument, which the plain `emit_each` does not pass.
    events->emit_each("server-log", payloads_json, server_id);
  }
  void request_exit(int code) override { end({.code = code}); }
  Result<std::optional<Path>> choose_folder(const std::string& title,
                                            const std::optional<Path>& start) override {
    // A run without a desktop gives a success that holds no folder, not an error.
    if (desktop_ == nullptr) return std::nullopt;
    return desktop_->choose_folder(title, start);
  }

  void open_page() override {
    // Acts only for a page that is shown outside a window of the shell's own; otherwise the call
    // has no effect.
    if (window != nullptr && !window->is_own_window()) window->show();
  }

  bool has_window(std::string_view label) override { return find_window(label) != nullptr; }
  Result<> hide_window(std::string_view label) override { return on_window(label, &MainWindow::hide); }
  Result<> show_window(std::string_view label) override { return on_window(label, &MainWindow::show); }
  Result<> unminimize_window(std::string_view label) override {
    return on_window(label, &MainWindow::unminimize);
  }
  Result<> focus_window(std::string_view label) override { return on_window(label, &MainWindow::focus); }

  // Only one icon can exist at a time: a second call fails even with another id, until `drop_tray`
  // has run. The mutex is held throughout, so two callers cannot both find the place empty. If the
  // desktop cannot create the icon, the method returns before the id and the handlers are stored.
  Result<> create_tray(const std::string& id, const TrayContent& content, TrayHandlers handlers) override {
    const std::lock_guard lock(tray_mutex_);
    if (tray_) return fail("알림 영역 아이콘 " + id + "이(가) 이미 있습니다.");
    if (desktop_ != nullptr) {
      EK_TRY_ASSIGN(tray_, desktop_->create_tray(
                               {.id = id, .content = content, .icon_png = icon_png_, .handlers = handlers}));
    } else {
      tray_ = std::make_unique<MemoryTray>(content);
    }
    tray_id_ = id;
    tray_handlers_ = std::move(handlers);
    return {};
  }
  bool has_tray(std::string_view id) override {
    const std::lock_guard lock(tray_mutex_);
    return tray_ && tray_id_ == id;
  }
  // Without a desktop the lines change at once on the calling thread. With one, the change is
  // posted, and the id and content are copied because the caller's views may be gone when the task
  // runs.
  void set_tray_content(std::string_view id, const TrayContent& content) override {
    if (desktop_ == nullptr) {
      const std::lock_guard lock(tray_mutex_);
      if (tray_ && tray_id_ == id) tray_->set_content(content);
      return;
    }
    // A desktop's icon is changed on the main thread only.
    loop.post([this, id = std::string(id), content] {
      // The icon is looked up when the task runs, since it may have been dropped after the task
      // was posted.
      const std::lock_guard lock(tray_mutex_);
      if (tray_ && tray_id_ == id) tray_->set_content(content);
    });
  }
  /// Whether the desktop shows the application's icon in its notification area; a run without a desktop
  /// keeps its icon's lines in memory only.
  bool has_desktop_tray() {
    const std::lock_guard lock(tray_mutex_);
    return desktop_ != nullptr && tray_ != nullptr;
  }
  bool tray_is_reachable(std::string_view id) override {
    const std::lock_guard lock(tray_mutex_);
    return tray_ && tray_id_ == id && tray_->is_reachable();
  }

  /// The icon's lines and handlers, for the facilities of a shell without a desktop.
  [[nodiscard]] MemoryTray* memory_tray() {
    const std::lock_guard lock(tray_mutex_);
    // The cast holds because `create_tray` makes a `MemoryTray` exactly when there is no desktop.
    // The pointer is used after the lock is released; it stays valid until `drop_tray`, which
    // `run` calls once the loop has ended.
    return desktop_ == nullptr ? static_cast<MemoryTray*>(tray_.get()) : nullptr;
  }
  // Returns a copy so that the handlers are called without `tray_mutex_`. A handler that changes
  // the icon's lines takes that mutex itself and would otherwise block on it.
  [[nodiscard]] TrayHandlers tray_handlers() {
    const std::lock_guard lock(tray_mutex_);
    return tray_handlers_;
  }
  /// For an end without the display: the icon itself cannot be taken down any more.
  void remove_tray_files() {
    const std::lock_guard lock(tray_mutex_);
    if (tray_) tray_->remove_files();
  }
  void drop_tray() {
    const std::lock_guard lock(tray_mutex_);
    tray_.reset();
    tray_handlers_ = {};
  }

  /// Only the first request counts.
  void end(Ending requested) {
    // `ending` is written before the loop is told to quit, so `run` reads a complete value. An
    // exit with code 3 followed by a restart request leaves code 3 and no restart, though `quit`
    // is called both times.
    std::call_once(ended_, [&] { ending = requested; });
    loop.quit();
  }

  const std::shared_ptr<EventHub> events = std::make_shared<EventHub>(console_gap_notice);
  MainLoop loop;
  /// To be read once the loop has ended.
  Ending ending;
  /// Set and read on the main thread.
  MainWindow* window = nullptr;

 private:
  // Gives null for another label, before the window is opened, after `run` has let it go, and for
  // a page outside a window of its own. The window methods then report an error.
  MainWindow* find_window(std::string_view label) const {
    return label == config_.window.label && window != nullptr && window->is_own_window() ? window : nullptr;
  }
  // Taking the change as a member pointer gives hiding, showing, unminimizing and focusing the
  // same lookup and the same error.
  Result<> on_window(std::string_view label, void (MainWindow::*change)()) {
    MainWindow* const found = find_window(label);
    if (found == nullptr) return fail("창 " + std::string(label) + "이(가) 없습니다.");
    (found->*change)();
    return {};
  }

  const AppConfig config_;
  Desktop* const desktop_;
  const std::string icon_png_;
  std::once_flag ended_;

  // Guards the three tray members below, which are used from the main thread and from callers on
  // other threads.
  std::mutex tray_mutex_;
  std::unique_ptr<TrayIcon> tray_;
  std::string tray_id_;
  TrayHandlers tray_handlers_;
};

// The bridge is bound after construction because its routes capture `this`, which needs the
// application at its final place on the heap. The port is taken here, but serving begins only in
// `start`.
Result<std::unique_ptr<Application>> Application::build(Registrations registrations,
                                                        std::optional<uint16_t> port, Desktop* desktop) {
  std::unique_ptr<Application> application(new Application(std::move(registrations), desktop));
  EK_TRY_ASSIGN(application->bridge_, Bridge::bind(port, application->routes()));
  return application;
}

// The services are built from `registrations_`, not from the parameter, which has been moved from
// by then. `dispatcher_` keeps a pointer to `tasks_`, so the pool must stay declared before it.
Application::Application(Registrations registrations, Desktop* desktop)
    : registrations_(std::move(registrations)),
      desktop_(desktop),
      services_(std::make_shared<Services>(registrations_.context.config, desktop,
                                           registrations_.context.window_icon_png)),
      handle_(registrations_.state, services_),
      updater_(updater_setup(registrations_.context.config)),
      tasks_(k_max_long_commands),
      dispatcher_(registrations_.commands, std::bind_front(&TaskPool::spawn, &tasks_)) {}

// The disconnect hook captures `this` and is therefore withdrawn first. Quitting the loop here
// also covers an application whose `run` was never called, as after a failed `start`. The members
// then go in reverse order, so the bridge and the dispatcher end before the pool they hand work
// to.
Application::~Application() {
  if (desktop_ != nullptr) desktop_->on_disconnected(nullptr);
  services_->loop.quit();
}

// The order matters: a window that cannot be opened returns before the set-up hook has run, so
// nothing needs tearing down. From that hook on, a failure has to undo what it began.
Result<> Application::start() {
  if (desktop_ != nullptr) EK_TRY(open_window());
  if (auto set_up = registrations_.setup(handle_); !set_up) {
    // A set-up that fails halfway may have started things already, so `teardown` has to cope with
    // a partial set-up.
    registrations_.teardown(handle_);
    return set_up;
  }
  updater_.remove_leftover_downloads();
  services_->loop.on_termination_signal([services = services_.get()] { services->request_exit(0); });
  bridge_->start();
  // Loaded only now because the page comes from the bridge, which has just begun to serve.
  if (window_) window_->load_page();
  return {};
}

Ending Application::run() {
  services_->loop.run();
  // Cleared before the window is destroyed: the teardown hook gets a handle to these services, and
  // a window call through it then finds no window instead of a dead one.
  services_->window = nullptr;
  window_.reset();
  services_->drop_tray();
  registrations_.teardown(handle_);
  updater_.discard_downloads();
  // Comes after the teardown because draining ends the event streams, and events sent during the
  // teardown would no longer reach the page.
  bridge_->drain(k_drain_limit);
  return services_->ending;
}

// The bridge calls these lambdas on its own threads. Posting to the loop moves the work to the
// main thread, where the hooks and the window are used.
BridgeRoutes Application::routes() {
  const auto invoke_command = [this](CommandRequest request) {
    services_->loop.post(
        [this, call = std::move(request)]() mutable { call_invoke_handler(std::move(call)); });
  };
  const auto invoke_facility = [this](CommandRequest request) {
    if (request.name.starts_with(k_updater_prefix)) {
      services_->loop.post([this, call = std::move(request)]() mutable {
        // Handed on to the pool so that a long updater operation does not hold up the main thread.
        tasks_.spawn([this, call = std::move(call)]() mutable {
          const auto emit = [this](std::string_view event, std::string_view payload) {
            services_->emit(event, payload);
          };
          // A view into `call.name`, which lives as long as the task; "updater/x" becomes "x".
          std::string_view operation(call.name);
          operation.remove_prefix(k_updater_prefix.size());
          try {
            call.respond(serve_updater(updater_, operation, call.arguments, emit));
          } catch (const std::exception& error) {
            // An exception becomes the answer, so the waiting request still gets one and nothing
            // escapes into the pool's thread.
            call.respond(fail(error.what()));
          }
        });
      });
      return;
    }
    services_->loop.post([this, call = std::move(request)]() mutable { call.respond(call_facility(call)); });
  };
  return {registrations_.context.assets, handle_.config().csp, services_->events, invoke_command,
          invoke_facility};
}

Result<> Application::open_window() {
  EK_TRY_ASSIGN(const Path root, data_root());
  // When the display connection is lost, this hook takes away the icon's files and runs the
  // teardown itself, without relying on the rest of `run`.
  desktop_->on_disconnected([this] {
    services_->remove_tray_files();
    registrations_.teardown(handle_);
  });
  EK_TRY_ASSIGN(window_, desktop_->open_window({
                             .config = handle_.config().window,
                             .icon_png = registrations_.context.window_icon_png,
                             .origin = bridge_->origin(),
                             .browser_address = page_address(*bridge_),
                             .startup_script = startup_script(*bridge_),
                             .storage_folder = root / "webview",
                             .on_close_requested = [this] { request_close(); },
                             .on_page_lost = [this] { page_holds_close_ = false; },
                             .on_session_end = [this] { end_session(); },
                         }));
  // Set only after opening has succeeded, so the services never see a window that failed to open.
  services_->window = window_.get();
  return {};
}

// The ending is recorded before the hook runs, so a later exit request cannot replace it. If `run`
// still continues afterwards, it calls `teardown` as well, so that hook must bear being called
// after either of these.
void Application::end_session() {
  services_->end({.code = 0});
  if (registrations_.session_end) {
    registrations_.session_end(handle_);
  } else {
    registrations_.teardown(handle_);
  }
}

void Application::call_invoke_handler(CommandRequest request) {
  // The name and the callback are copied because the request is moved into the dispatcher. They
  // are needed when it returns false for an unknown command, which is answered here.
  const std::string name = request.name;
  const auto respond = request.respond;
  if (!dispatcher_.dispatch_command(handle_, std::move(request))) respond(not_found(name));
}

// Runs on the main thread and returns JSON text; an action without a result of its own answers
// "true".
Answer Application::call_facility(CommandRequest& call) {
  const std::string& name = call.name;
  if (name == "app/version") return to_compact_json(handle_.config().version);
  // A run without a desktop has no folder dialog: the page then asks for a typed path instead. Whether the
  // shell has a window of its own and an icon in the notification area tells the page how it is reopened.
  if (name == "app/facts") {
    return to_compact_json(Json{{"system", k_running_system},
                                {"folderDialog", desktop_ != nullptr},
                                {"window", services_->has_window(handle_.config().window.label)},
                                {"tray", services_->has_desktop_tray()}});
  }
  if (name == "tray/menu" || name == "tray/select") return call_tray_facility(call);

  if (name == "window/hold-close") {
    page_holds_close_ = true;
  } else if (name == "window/release-close") {
    page_holds_close_ = false;
  } else if (name == "window/close") {
    // Exits without asking the `on_close_requested` hook, unlike "window/request-close".
    handle_.exit(0);
  } else if (name == "window/request-close") {
    // A page in the user's browser has no window to close: it asks as a page without a desktop does.
    if (desktop_ != nullptr && (window_ == nullptr || window_->is_own_window())) {
      return fail("창 닫기 요청은 창 없이 실행할 때만 보낼 수 있습니다.");
    }
    request_close();
  } else if (name == "process/restart") {
    services_->end({.restart = true});
  } else {
    return not_found(name);
  }
  return "true";
}

/// The icon of a shell without a desktop, for tests and tools: its lines, and clicks on it.
Answer Application::call_tray_facility(CommandRequest& call) {
  if (desktop_ != nullptr) return fail("알림 영역 아이콘은 창 없이 실행할 때만 여기서 다룰 수 있습니다.");
  MemoryTray* const tray = services_->memory_tray();
  if (tray == nullptr) return fail("알림 영역 아이콘이 없습니다.");
  if (call.name == "tray/menu") return to_compact_json(tray->content());

  const TrayHandlers handlers = services_->tray_handlers();
  EK_TRY_ASSIGN(const auto entry, call.arguments.take<std::optional<std::string>>(call.name, "entry"));
  EK_TRY_ASSIGN(const auto icon, call.arguments.take<std::optional<std::string>>(call.name, "icon"));
  // Equal `has_value()` results mean that both were sent or neither was; both cases are refused.
  if (entry.has_value() == icon.has_value()) return fail("entry와 icon 중 하나만 보내 주세요.");
  if (entry) {
    // A handler that was not set is skipped, and the click still answers "true".
    if (handlers.on_entry) handlers.on_entry(*entry);
  } else {
    const auto event = tray_icon_event_named(*icon);
    if (!event) return fail("알 수 없는 아이콘 동작입니다: " + *icon);
    if (handlers.on_icon) handlers.on_icon(*event);
  }
  return "true";
}

// The hook is called on every request, but its decision counts only when the page does not hold
// the close. If the page holds it and has an event stream open, even `Allow` only sends the event,
// and the page may then call "window/close". If the stream is gone, `Allow` exits and any other
// decision leaves the application running.
void Application::request_close() {
  const CloseDecision decision = registrations_.on_close_requested(handle_);
  // A page that no longer listens could never answer, and would make the window unclosable.
  if (page_holds_close_ && services_->events->has_open_stream()) {
    handle_.emit("shell-close-requested", std::nullopt);
  } else if (decision == CloseDecision::Allow) {
    handle_.exit(0);
  }
}

}  // namespace emberkeep
