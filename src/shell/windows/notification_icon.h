#pragma once

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <memory>

#include "shell/desktop.h"

namespace emberkeep {

/// The icon in the notification area, with its menu on a right click. A hidden window of its own, class
/// `k_notification_window_class` and titled with the icon's id, receives the icon's clicks and the menu's
/// choices (WM_COMMAND with the entry's position + 1) on the main thread's message loop.
class NotificationIcon : public TrayIcon {
 public:
  static constexpr wchar_t k_window_class[] = L"EmberkeepNotificationIcon";
  /// The message with which the system reports what the pointer did on the icon.
  static constexpr UINT k_icon_message = WM_APP + 20;

  /// Where no notification area exists yet, the icon comes as soon as one does.
  [[nodiscard]] static Result<std::unique_ptr<NotificationIcon>> create(TraySetup setup);
  ~NotificationIcon() override;

  void set_content(const TrayContent& content) override;
  bool is_reachable() override { return is_shown_; }

 private:
  explicit NotificationIcon(TraySetup setup) : setup_(std::move(setup)) {}
  static LRESULT CALLBACK on_message(HWND window, UINT message, WPARAM wide, LPARAM wide_long);
  LRESULT handle(UINT message, WPARAM wide, LPARAM wide_long);
  void show_icon();
  void show_menu();
  void choose(size_t entry);
  [[nodiscard]] NOTIFYICONDATAW icon_data() const;

  TraySetup setup_;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  bool owns_icon_ = false;
  bool is_shown_ = false;
  UINT taskbar_created_ = 0;
};

}  // namespace emberkeep
