#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "commands/dispatch/app_config.h"
#include "commands/dispatch/tray.h"
#include "commands/models/app_state.h"
#include "commands/models/json_writer.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// What the system tells the shell to do with a window's close request.
enum class CloseDecision { Allow, Prevent };

/// What the desktop shell does for commands. Every operation may be called from any thread, except those of
/// windows, which are for the main thread. A shell without windows or icons keeps the defaults.
class ShellServices {
 public:
  virtual ~ShellServices() = default;

  [[nodiscard]] virtual const AppConfig& config() const = 0;
  virtual void emit(std::string_view event, std::string_view payload_json) = 0;
  /// Several events of one kind, in this order, as if emitted one by one.
  virtual void emit_each(std::string_view event, std::span<const std::string_view> payloads_json) {
    for (const std::string_view payload : payloads_json) emit(event, payload);
  }
  /// A server's console lines, each a "server-log" payload, as `emit_each` sends them. A page that falls so
  /// far behind that lines are dropped for it gets a line in their place that says how many
  /// (`console_gap_line`).
  virtual void emit_console_lines(std::string_view server_id, std::span<const std::string_view> payloads_json) {
    static_cast<void>(server_id);
    emit_each("server-log", payloads_json);
  }
  virtual void request_exit(int code) = 0;

  /// Lets the user pick a folder in a dialog titled `title`, opened in `start` when given, and waits for the
  /// answer; none when the dialog is cancelled, and always none without a desktop. Main thread only.
  [[nodiscard]] virtual Result<std::optional<Path>> choose_folder(const std::string& /*title*/,
                                                                  const std::optional<Path>& /*start*/) {
    return std::nullopt;
  }

  /// Shows the page where the application has no window of its own (in the user's browser); nothing
  /// without a desktop. Main thread only.
  virtual void open_page() {}

  /// The window with `label`: whether it exists, and showing, hiding, restoring from minimised and focusing
  /// it. Each fails when there is no such window.
  [[nodiscard]] virtual bool has_window(std::string_view /*label*/) { return false; }
  [[nodiscard]] virtual Result<> hide_window(std::string_view label) { return no_window(label); }
  [[nodiscard]] virtual Result<> show_window(std::string_view label) { return no_window(label); }
  [[nodiscard]] virtual Result<> unminimize_window(std::string_view label) { return no_window(label); }
  [[nodiscard]] virtual Result<> focus_window(std::string_view label) { return no_window(label); }

  /// Puts up the notification-area icon `id`, once; its handlers run on the main thread.
  [[nodiscard]] virtual Result<> create_tray(const std::string& /*id*/, const TrayContent& /*content*/,
                                             TrayHandlers /*handlers*/) {
    return fail("알림 영역 아이콘을 만들 수 없습니다.");
  }
  [[nodiscard]] virtual bool has_tray(std::string_view /*id*/) { return false; }
  /// Replaces the icon's title and menu, and makes it visible. Returns before the change may be seen.
  virtual void set_tray_content(std::string_view /*id*/, const TrayContent& /*content*/) {}
  /// Whether the user can see the icon and use it to bring a hidden window back.
  [[nodiscard]] virtual bool tray_is_reachable(std::string_view /*id*/) { return false; }

 private:
  static std::unexpected<std::string> no_window(std::string_view label) {
    return fail("창 " + std::string(label) + "이(가) 없습니다.");
  }
};

/// A command's or a thread's way to the shared state and to the shell. It is cheap to copy and a copy stays
/// valid for as long as it is kept, so a thread that outlives its command takes one by value.
class AppHandle {
 public:
  AppHandle(std::shared_ptr<AppState> state, std::shared_ptr<ShellServices> shell)
      : state_(std::move(state)), shell_(std::move(shell)) {}

  [[nodiscard]] AppState& state() const { return *state_; }
  [[nodiscard]] const AppConfig& config() const { return shell_->config(); }

  /// Sends an event to every open page, with `payload` as compact JSON. Never waits for a page, never fails.
  void emit(std::string_view event, const auto& payload) const {
    shell_->emit(event, to_compact_json(payload));
  }

  /// Sends events of one kind, each with its compact JSON payload, in this order and in one handover.
  void emit_each(std::string_view event, std::span<const std::string_view> payloads_json) const {
    shell_->emit_each(event, payloads_json);
  }

  /// See `ShellServices::emit_console_lines`.
  void emit_console_lines(std::string_view server_id, std::span<const std::string_view> payloads_json) const {
    shell_->emit_console_lines(server_id, payloads_json);
  }

  /// Ends the process with `code` once the main thread is free. Returns at once.
  void exit(int code) const { shell_->request_exit(code); }

  [[nodiscard]] ShellServices& shell() const { return *shell_; }

  /// See `ShellServices::choose_folder`.
  [[nodiscard]] Result<std::optional<Path>> choose_folder(const std::string& title,
                                                          const std::optional<Path>& start) const {
    return shell_->choose_folder(title, start);
  }

 private:
  std::shared_ptr<AppState> state_;
  std::shared_ptr<ShellServices> shell_;
};

}  // namespace emberkeep
