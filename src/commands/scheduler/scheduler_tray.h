#pragma once

#include <string>
#include <string_view>

#include "commands/dispatch/app_handle.h"
#include "commands/scheduler/instant.h"

namespace emberkeep {

/// The id of the notification-area icon of the scheduler.
inline constexpr std::string_view k_scheduler_tray = "emberkeep-scheduler-tray";

/// Puts up the icon with its menu and handlers. Its failure ends the start-up; a notification area that is
/// not there yet is no failure, since the icon shows once one appears.
[[nodiscard]] Result<> create_scheduler_tray(const AppHandle& app);

/// Rebuilds the icon's title and menu from fresh reads. From any thread; never fails.
void refresh_scheduler_tray(const AppHandle& app);

/// The icon's title and eight menu entries, with times in the computer's local zone.
[[nodiscard]] TrayContent build_tray_menu(const AppHandle& app, const Instant& now);

/// "MM-DD HH:MM" of `instant` in the computer's local time zone.
[[nodiscard]] std::string format_tray_time(const Instant& instant);

/// Shows, restores and focuses the main window, where there is one, then refreshes the icon.
void show_main_window(const AppHandle& app);

void handle_tray_menu_event(const AppHandle& app, std::string_view entry_id);
void handle_tray_icon_event(const AppHandle& app, TrayIconEvent event);

/// Stops every server and ends the application; the body of the exit entry's thread.
void quit_from_tray(AppHandle app);

}  // namespace emberkeep
