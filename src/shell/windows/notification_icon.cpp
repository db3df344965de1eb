/*
 * Puts an icon in the notification area and turns what the system reports about it into calls of
 * the handlers in `setup_`. `create` makes a hidden window, ties the object to it through
 * GWLP_USERDATA, loads the picture and adds the icon. Window messages then enter `on_message`,
 * which passes them to `handle`; pointer events go to `on_icon`, and a menu choice or a middle
 * click ends in `on_entry` with an entry's id. Tooltip and menu are built from the current content
 * each time they are needed.
 */
#include "shell/windows/notification_icon.h"

#include <shellapi.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/windows/wide_text.h"

namespace emberkeep {
namespace {

constexpr UINT k_icon_id = 1;
/// The system's PNG icon form, as CreateIconFromResourceEx takes it.
constexpr DWORD k_icon_format_version = 0x00030000;

std::wstring wide(const std::string& text) {
  return windows::path_from_utf8(text).native();
}

std::optional<TrayIconEvent> icon_event_of(UINT mouse_message) {
  switch (mouse_message) {
    case WM_LBUTTONDOWN:
      return TrayIconEvent::LeftDown;
    case WM_LBUTTONUP:
      return TrayIconEvent::LeftUp;
    case WM_LBUTTONDBLCLK:
      return TrayIconEvent::LeftDoubleClick;
    case WM_RBUTTONDOWN:
      return TrayIconEvent::RightDown;
    case WM_RBUTTONUP:
      return TrayIconEvent::RightUp;
    case WM_RBUTTONDBLCLK:
      return TrayIconEvent::RightDoubleClick;
    case WM_MBUTTONDOWN:
      return TrayIconEvent::MiddleDown;
    case WM_MBUTTONUP:
      return TrayIconEvent::MiddleUp;
    case WM_MBUTTONDBLCLK:
      return TrayIconEvent::MiddleDoubleClick;
    case WM_MOUSEMOVE:
      return TrayIconEvent::Move;
    default:
      return std::nullopt;
  }
}

}  // namespace

Result<std::unique_ptr<NotificationIcon>> NotificationIcon::create(TraySetup setup) {
  std::unique_ptr<NotificationIcon> tray(new NotificationIcon(std::move(setup)));
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{.cbSize = sizeof(WNDCLASSEXW),
                           .lpfnWndProc = &NotificationIcon::on_message,
                           .hInstance = instance,
                           .lpszClassName = k_window_class};
  ::RegisterClassExW(&window_class);
  // A hidden top-level window rather than a message-only one: only those hear that the taskbar came back.
  tray->window_ = ::CreateWindowExW(0, k_window_class, wide(tray->setup_.id).c_str(), WS_OVERLAPPED, 0, 0, 0,
                                    0, nullptr, nullptr, instance, nullptr);
  if (tray->window_ == nullptr) return fail("알림 영역 아이콘의 창을 만들지 못했습니다.");
  ::SetWindowLongPtrW(tray->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tray.get()));
  tray->taskbar_created_ = ::RegisterWindowMessageW(L"TaskbarCreated");

  const std::string& png = tray->setup_.icon_png;
  if (!png.empty()) {
    tray->icon_ = ::CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())),
                                             static_cast<DWORD>(png.size()), TRUE, k_icon_format_version, 0,
                                             0, LR_DEFAULTCOLOR);
  }
  // Settled before the fallback: the stock icon from LoadIconW is shared by the system and must
  // not reach DestroyIcon.
  tray->owns_icon_ = tray->icon_ != nullptr;
  if (tray->icon_ == nullptr) tray->icon_ = ::LoadIconW(nullptr, IDI_APPLICATION);
  tray->show_icon();
  return tray;
}

NotificationIcon::~NotificationIcon() {
  // The system knows the icon by window and id, so it has to go before the window does.
  if (is_shown_) {
    NOTIFYICONDATAW data = icon_data();
    ::Shell_NotifyIconW(NIM_DELETE, &data);
  }
  // DestroyWindow still sends messages to `on_message`; with the pointer cleared they go to
  // DefWindowProcW instead of an object being torn down.
  if (window_ != nullptr) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
  if (owns_icon_) ::DestroyIcon(icon_);
}

NOTIFYICONDATAW NotificationIcon::icon_data() const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = k_icon_id;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = k_icon_message;
  data.hIcon = icon_;
  const std::wstring tip = wide(setup_.content.title);
  // One place is left for the terminator, which the zeroed struct already holds: of a
  // 200-character title, the 128-character field takes 127.
  const size_t kept = std::min(tip.size(), std::size(data.szTip) - 1);
  std::copy_n(tip.begin(), kept, data.szTip);
  return data;
}

void NotificationIcon::show_icon() {
  NOTIFYICONDATAW data = icon_data();
  is_shown_ = ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void NotificationIcon::set_content(const TrayContent& content) {
  setup_.content = content;
  if (!is_shown_) return show_icon();
  NOTIFYICONDATAW data = icon_data();
  ::Shell_NotifyIconW(NIM_MODIFY, &data);
}

LRESULT CALLBACK NotificationIcon::on_message(HWND window, UINT message, WPARAM wide, LPARAM wide_long) {
  auto* const tray = reinterpret_cast<NotificationIcon*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (tray == nullptr) return ::DefWindowProcW(window, message, wide, wide_long);
  return tray->handle(message, wide, wide_long);
}

LRESULT NotificationIcon::handle(UINT message, WPARAM wide, LPARAM wide_long) {
  if (message == k_icon_message) {
    // NIM_SETVERSION is not called, so the low word of this parameter is the mouse message itself.
    const auto mouse = static_cast<UINT>(LOWORD(wide_long));
    const std::optional<TrayIconEvent> event = icon_event_of(mouse);
    if (event && setup_.handlers.on_icon) setup_.handlers.on_icon(*event);
    if (mouse == WM_RBUTTONUP) show_menu();
    if (mouse == WM_MBUTTONUP && !setup_.content.middle_click_entry.empty() && setup_.handlers.on_entry) {
      setup_.handlers.on_entry(setup_.content.middle_click_entry);
    }
    return 0;
  }
  if (message == WM_COMMAND) {
    const size_t command = LOWORD(wide);
    if (command >= 1) choose(command - 1);
    return 0;
  }
  // Zero means that the registration failed. It is also WM_NULL, which `show_menu` posts, so
  // without the second test each closed menu would add the icon again.
  if (message == taskbar_created_ && taskbar_created_ != 0) {
    show_icon();
    return 0;
  }
  return ::DefWindowProcW(window_, message, wide, wide_long);
}

void NotificationIcon::show_menu() {
  const HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return;
  // The entries as shown: the content may change while the menu is open.
  const std::vector<TrayEntry> entries = setup_.content.entries;
  // Commands start at 1 because TrackPopupMenu returns 0 when nothing is chosen. Separators use up
  // a position too: in open, separator, quit, the last has command 3.
  for (size_t index = 0; index < entries.size(); ++index) {
    const TrayEntry& entry = entries[index];
    if (entry.id.empty()) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      ::AppendMenuW(menu, MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED), index + 1,
                    wide(entry.text).c_str());
    }
  }
  POINT pointer{};
  ::GetCursorPos(&pointer);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  ::SetForegroundWindow(window_);
  // TPM_RETURNCMD hands back the command instead of sending WM_COMMAND. The call lasts until the
  // menu closes, and messages are still dispatched meanwhile, so `set_content` can run.
  const auto chosen = static_cast<size_t>(
      ::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | TPM_RETURNCMD | TPM_NONOTIFY, pointer.x,
                       pointer.y, 0, window_, nullptr));
  ::PostMessageW(window_, WM_NULL, 0, 0);
  ::DestroyMenu(menu);
  // Looked up in the copy, so the position means what the user saw.
  if (chosen >= 1 && chosen <= entries.size() && entries[chosen - 1].enabled && setup_.handlers.on_entry) {
    setup_.handlers.on_entry(entries[chosen - 1].id);
  }
}

// Takes a zero-based position, so WM_COMMAND 3 arrives as 2, and checks it against the current
// content; separators, disabled entries and positions past the end do nothing.
void NotificationIcon::choose(size_t entry) {
  const auto& entries = setup_.content.entries;
  if (entry >= entries.size() || entries[entry].id.empty() || !entries[entry].enabled) return;
  if (setup_.handlers.on_entry) setup_.handlers.on_entry(entries[entry].id);
}

}  // namespace emberkeep
