#include "shell/application.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <utility>

#include "commands/storage/data_root.h"
#include "platform/environment.h"
#include "shell/main_loop.h"
#include "shell/updater/updater_facility.h"

namespace emberkeep {
namespace {

constexpr size_t k_max_long_commands = 64;
/// How long an exit waits for the last answers and events to reach the page.
constexpr std::chrono::milliseconds k_drain_limit{1000};

std::unexpected<std::string> not_found(const std::string& name) {
  return fail("Command " + name + " not found");
}

constexpr std::string_view k_updater_prefix = "updater/";

UpdaterSetup updater_setup(const AppConfig& config) {
  return {.endpoint = config.updater.endpoint,
          .public_key = config.updater.pubkey,
          .running_version = config.version,
          .executable = executable_path().value_or(Path())};
}

/// Tells the page that it is inside the shell, and only the application's own page.
std::string startup_script(const Bridge& bridge) {
  return "if (location.origin === " + to_compact_json(bridge.origin()) +
         ") window.__EMBERKEEP_SHELL__ = { token: " + to_compact_json(bridge.secret().reveal()) + " };";
}

}  // namespace

/// The part of the shell that application handles keep alive.
class Application::Services : public ShellServices {
 public:
  Services(AppConfig config, Desktop* desktop) : config_(std::move(config)), desktop_(desktop) {}

  const AppConfig& config() const override { return config_; }
  void emit(std::string_view event, std::string_view payload_json) override {
    events->emit(event, payload_json);
  }
  void request_exit(int code) override { end({.code = code}); }
  Result<std::optional<Path>> choose_folder(const std::string& title,
                                            const std::optional<Path>& start) override {
    if (desktop_ == nullptr) return std::nullopt;
    return desktop_->choose_folder(title, start);
  }

  /// Only the first request counts.
  void end(Ending requested) {
    std::call_once(ended_, [&] { ending = requested; });
    loop.quit();
  }

  const std::shared_ptr<EventHub> events = std::make_shared<EventHub>();
  MainLoop loop;
  /// To be read once the loop has ended.
  Ending ending;

 private:
  const AppConfig config_;
  Desktop* const desktop_;
  std::once_flag ended_;
};

Result<std::unique_ptr<Application>> Application::build(Registrations registrations,
                                                        std::optional<uint16_t> port, Desktop* desktop) {
  std::unique_ptr<Application> application(new Application(std::move(registrations), desktop));
  EK_TRY_ASSIGN(application->bridge_, Bridge::bind(port, application->routes()));
  return application;
}

Application::Application(Registrations registrations, Desktop* desktop)
    : registrations_(std::move(registrations)),
      desktop_(desktop),
      services_(std::make_shared<Services>(registrations_.context.config, desktop)),
      handle_(registrations_.state, services_),
      updater_(updater_setup(registrations_.context.config)),
      tasks_(k_max_long_commands),
      dispatcher_(registrations_.commands, std::bind_front(&TaskPool::spawn, &tasks_)) {}

Application::~Application() {
  if (desktop_ != nullptr) desktop_->on_disconnected(nullptr);
  services_->loop.quit();
}

Result<> Application::start() {
  if (desktop_ != nullptr) EK_TRY(open_window());
  if (auto set_up = registrations_.setup(handle_); !set_up) {
    registrations_.teardown(handle_);
    return set_up;
  }
  updater_.remove_leftover_downloads();
  services_->loop.on_termination_signal([services = services_.get()] { services->request_exit(0); });
  bridge_->start();
  if (window_) window_->load_page();
  return {};
}

Ending Application::run() {
  services_->loop.run();
  window_.reset();
  registrations_.teardown(handle_);
  updater_.discard_downloads();
  bridge_->drain(k_drain_limit);
  return services_->ending;
}

BridgeRoutes Application::routes() {
  const auto invoke_command = [this](CommandRequest request) {
    services_->loop.post(
        [this, call = std::move(request)]() mutable { call_invoke_handler(std::move(call)); });
  };
  const auto invoke_facility = [this](CommandRequest request) {
    if (request.name.starts_with(k_updater_prefix)) {
      services_->loop.post([this, call = std::move(request)]() mutable {
        tasks_.spawn([this, call = std::move(call)]() mutable {
          const auto emit = [this](std::string_view event, std::string_view payload) {
            services_->emit(event, payload);
          };
          std::string_view operation(call.name);
          operation.remove_prefix(k_updater_prefix.size());
          try {
            call.respond(serve_updater(updater_, operation, call.arguments, emit));
          } catch (const std::exception& error) {
            call.respond(fail(error.what()));
          }
        });
      });
      return;
    }
    services_->loop.post([this, call = std::move(request)] { call.respond(call_facility(call.name)); });
  };
  return {registrations_.context.assets, handle_.config().csp, services_->events, invoke_command,
          invoke_facility};
}

Result<> Application::open_window() {
  EK_TRY_ASSIGN(const Path root, data_root());
  desktop_->on_disconnected([this] { registrations_.teardown(handle_); });
  EK_TRY_ASSIGN(window_, desktop_->open_window({
                             .config = handle_.config().window,
                             .icon_png = registrations_.context.window_icon_png,
                             .origin = bridge_->origin(),
                             .startup_script = startup_script(*bridge_),
                             .storage_folder = root / "webview",
                             .on_close_requested = [this] { request_close(); },
                             .on_page_lost = [this] { page_holds_close_ = false; },
                         }));
  return {};
}

void Application::call_invoke_handler(CommandRequest request) {
  const std::string name = request.name;
  const auto respond = request.respond;
  if (!dispatcher_.dispatch_command(handle_, std::move(request))) respond(not_found(name));
}

Answer Application::call_facility(const std::string& name) {
  if (name == "app/version") return to_compact_json(handle_.config().version);

  if (name == "window/hold-close") {
    page_holds_close_ = true;
  } else if (name == "window/release-close") {
    page_holds_close_ = false;
  } else if (name == "window/close") {
    handle_.exit(0);
  } else if (name == "window/request-close") {
    if (desktop_ != nullptr) return fail("창 닫기 요청은 창 없이 실행할 때만 보낼 수 있습니다.");
    request_close();
  } else if (name == "process/restart") {
    services_->end({.restart = true});
  } else {
    return not_found(name);
  }
  return "true";
}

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
