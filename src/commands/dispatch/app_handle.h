#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "commands/dispatch/app_config.h"
#include "commands/models/app_state.h"
#include "commands/models/json_writer.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// What the desktop shell does for commands. Every operation may be called from any thread.
class ShellServices {
 public:
  virtual ~ShellServices() = default;

  [[nodiscard]] virtual const AppConfig& config() const = 0;
  virtual void emit(std::string_view event, std::string_view payload_json) = 0;
  virtual void request_exit(int code) = 0;

  /// Lets the user pick a folder in a dialog titled `title`, opened in `start` when given, and waits for the
  /// answer; none when the dialog is cancelled, and always none without a desktop. Main thread only.
  [[nodiscard]] virtual Result<std::optional<Path>> choose_folder(const std::string& /*title*/,
                                                                  const std::optional<Path>& /*start*/) {
    return std::nullopt;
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

  /// Ends the process with `code` once the main thread is free. Returns at once.
  void exit(int code) const { shell_->request_exit(code); }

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
