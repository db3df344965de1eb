#include "shell/main_loop.h"

#include <windows.h>

#include <atomic>
#include <utility>

// The main thread's message queue: a message-only window carries the jobs, and the windows of the desktop
// (the notification-area icon, dialogs) get their messages from the same loop.
namespace emberkeep {
namespace {

constexpr UINT k_job_message = WM_APP + 1;
constexpr UINT k_quit_message = WM_APP + 2;
constexpr wchar_t k_class_name[] = L"EmberkeepMainLoop";
/// How long the console's close waits for the loop to end before the system ends the process.
constexpr DWORD k_close_patience_ms = 4'000;

std::atomic<MainLoop*> g_loop = nullptr;

}  // namespace

struct MainLoopMessages {
  static LRESULT CALLBACK on_message(HWND window, UINT message, WPARAM wide, LPARAM wide_long) {
    auto* const loop = reinterpret_cast<MainLoop*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == k_job_message && loop != nullptr) {
      {
        const std::lock_guard lock(loop->mutex_);
        loop->is_signalled_ = false;
      }
      // A job that shows a modal dialog lets its loop deliver this; the job signals again when it ends.
      if (!loop->is_running_job_) loop->run_next_job();
      return 0;
    }
    return ::DefWindowProcW(window, message, wide, wide_long);
  }

  static BOOL WINAPI on_console_event(DWORD event) {
    MainLoop* const loop = g_loop.load();
    if (loop == nullptr || !loop->termination_job_) return FALSE;
    loop->post([loop] { loop->termination_job_(); });
    // After a close, log-off or shut-down the system ends the process as soon as this returns.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
      for (DWORD waited = 0; waited < k_close_patience_ms && !loop->has_quit(); waited += 50) ::Sleep(50);
    }
    return TRUE;
  }
};

MainLoop::MainLoop() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{.cbSize = sizeof(WNDCLASSEXW),
                           .lpfnWndProc = &MainLoopMessages::on_message,
                           .hInstance = instance,
                           .lpszClassName = k_class_name};
  ::RegisterClassExW(&window_class);  // fails harmlessly for a later loop of the process
  const HWND window =
      ::CreateWindowExW(0, k_class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  window_ = window;
  g_loop = this;
}

MainLoop::~MainLoop() {
  if (termination_job_) ::SetConsoleCtrlHandler(&MainLoopMessages::on_console_event, FALSE);
  g_loop = nullptr;
  ::DestroyWindow(static_cast<HWND>(window_));
}

void MainLoop::signal_job() {
  if (is_signalled_) return;
  is_signalled_ = ::PostMessageW(static_cast<HWND>(window_), k_job_message, 0, 0) != FALSE;
}

void MainLoop::post(std::function<void()> job) {
  const std::lock_guard lock(mutex_);
  if (has_quit_) return;
  jobs_.push_back(std::move(job));
  signal_job();
}

void MainLoop::on_termination_signal(std::function<void()> job) {
  termination_job_ = std::move(job);
  ::SetConsoleCtrlHandler(&MainLoopMessages::on_console_event, TRUE);
}

void MainLoop::run() {
  MSG message{};
  while (!has_quit() && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void MainLoop::quit() {
  std::deque<std::function<void()>> dropped;
  const std::lock_guard lock(mutex_);
  has_quit_ = true;
  dropped.swap(jobs_);
  ::PostMessageW(static_cast<HWND>(window_), k_quit_message, 0, 0);
}

void MainLoop::run_next_job() {
  std::function<void()> job;
  {
    const std::lock_guard lock(mutex_);
    if (jobs_.empty()) return;
    job = std::move(jobs_.front());
    jobs_.pop_front();
  }
  is_running_job_ = true;
  if (job) job();
  is_running_job_ = false;
  const std::lock_guard lock(mutex_);
  if (!jobs_.empty()) signal_job();
}

bool MainLoop::has_quit() {
  const std::lock_guard lock(mutex_);
  return has_quit_;
}

}  // namespace emberkeep
