#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/dispatch/app_handle.h"
#include "commands/scheduler/instant.h"

namespace emberkeep {

/// The label of the application's one window.
inline constexpr std::string_view k_main_window = "main";

/// Whether closing the main window should keep the application in the notification area, and why.
struct ClosePolicy {
  uint64_t active_schedule_count = 0;
  uint64_t running_server_count = 0;
  bool should_minimize_to_tray = false;
  std::optional<std::string> warning;

  EK_RECORD(ClosePolicy, active_schedule_count, running_server_count, should_minimize_to_tray, warning);
};

/// Never fails: an unreadable schedule store counts no schedule, a poisoned server table no server.
[[nodiscard]] ClosePolicy get_close_policy(AppState& state, const Instant& now);

/// What a close request of the window `label` comes to. While schedules are active the main window is
/// hidden instead of closed, or, where no notification area could bring it back, kept on the screen.
[[nodiscard]] CloseDecision handle_main_window_close(const AppHandle& app, std::string_view label);

[[nodiscard]] Result<> hide_main_window_to_tray(const AppHandle& app);

/// Disables the active schedules (only when confirmed), stops every server and ends the application.
[[nodiscard]] Result<> exit_app_completely(const AppHandle& app, bool confirm_active_schedules);

}  // namespace emberkeep
