#include "shell/windows/session_window.h"

#include <windows.h>

#include "platform/windows/windows_error.h"

namespace emberkeep {
namespace {

constexpr wchar_t k_open_page_message[] = L"Emberkeep.OpenPage";
/// What the window answers to the request, so that the asker knows it was understood.
constexpr LRESULT k_page_opened = 0x454B;
constexpr UINT k_answer_wait_ms = 5'000;

UINT open_page_message() {
  static const UINT message = ::RegisterWindowMessageW(k_open_page_message);
  return message;
}

}  // namespace

struct SessionWindowMessages {
  static LRESULT CALLBACK on_message(HWND window, UINT message, WPARAM wide, LPARAM wide_long) {
    auto* const self = reinterpret_cast<SessionWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(window, message, wide, wide_long);
    if (message == open_page_message() && open_page_message() != 0) {
      // A run without a page to open leaves the asker to say that the data root is taken.
      if (!self->handlers_.open_page) return 0;
      self->handlers_.open_page();
      return k_page_opened;
    }
    switch (message) {
      case WM_QUERYENDSESSION:
        // Agreed, and held: Windows lists the reason while the servers save, and goes on when this run ends
        // or answers WM_ENDSESSION.
        ::ShutdownBlockReasonCreate(window, SessionWindow::k_shutdown_reason);
        return TRUE;
      case WM_ENDSESSION:
        if (wide != FALSE && self->handlers_.end_session) self->handlers_.end_session();
        ::ShutdownBlockReasonDestroy(window);
        return 0;
      default:
        return ::DefWindowProcW(window, message, wide, wide_long);
    }
  }
};

Result<std::unique_ptr<SessionWindow>> SessionWindow::create(const std::wstring& instance_name,
                                                             Handlers handlers) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  const WNDCLASSEXW window_class{.cbSize = sizeof(WNDCLASSEXW),
                                 .lpfnWndProc = &SessionWindowMessages::on_message,
                                 .hInstance = instance,
                                 .lpszClassName = k_window_class};
  ::RegisterClassExW(&window_class);  // fails harmlessly for a later window of the process
  std::unique_ptr<SessionWindow> session(new SessionWindow(std::move(handlers)));
  // Top-level (no parent, not HWND_MESSAGE) and never shown; a tool window stays off the taskbar.
  const HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, k_window_class, instance_name.c_str(), WS_POPUP, 0,
                                        0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return fail(windows::last_windows_error_text());
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(session.get()));
  session->window_ = window;
  return session;
}

SessionWindow::~SessionWindow() {
  ::SetWindowLongPtrW(static_cast<HWND>(window_), GWLP_USERDATA, 0);
  ::DestroyWindow(static_cast<HWND>(window_));
}

bool ask_to_open_page(const std::wstring& instance_name) {
  const HWND window = ::FindWindowW(SessionWindow::k_window_class, instance_name.c_str());
  if (window == nullptr || open_page_message() == 0) return false;
  // The browser that the running instance starts may then come to the front.
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  ::AllowSetForegroundWindow(owner);
  DWORD_PTR answer = 0;
  return ::SendMessageTimeoutW(window, open_page_message(), 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                               k_answer_wait_ms, &answer) != 0 &&
         answer == static_cast<DWORD_PTR>(k_page_opened);
}

}  // namespace emberkeep
