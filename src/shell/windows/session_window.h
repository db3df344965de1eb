#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/result.h"

namespace emberkeep {

/// The hidden top-level window of a run, with or without a desktop, titled with the run's instance name (one
/// per data root). Windows asks every top-level window before a log-off, shut-down or restart (a message-only
/// window is not asked, and a program that has loaded user32 gets no console event for them); a second start
/// on the same data root finds the window by its title and asks it to open the page again. Lives on the
/// thread that made it, whose message loop serves it.
class SessionWindow {
 public:
  static constexpr wchar_t k_window_class[] = L"EmberkeepSession";
  /// Shown by Windows while the session's end waits for this run.
  static constexpr wchar_t k_shutdown_reason[] = L"Minecraft 서버를 저장하고 종료하는 중입니다.";

  struct Handlers {
    /// A second start asks for the page. Without it the request is not understood.
    std::function<void()> open_page;
    /// The session ends: returns once the servers have stopped; the system ends the process after.
    std::function<void()> end_session;
  };

  [[nodiscard]] static Result<std::unique_ptr<SessionWindow>> create(const std::wstring& instance_name,
                                                                     Handlers handlers);
  SessionWindow(const SessionWindow&) = delete;
  ~SessionWindow();

  [[nodiscard]] void* handle() const { return window_; }

 private:
  explicit SessionWindow(Handlers handlers) : handlers_(std::move(handlers)) {}
  friend struct SessionWindowMessages;

  const Handlers handlers_;
  void* window_ = nullptr;
};

/// Asks the run whose session window has `instance_name` to open its page; false when there is no such
/// window or it does not answer within a few seconds.
[[nodiscard]] bool ask_to_open_page(const std::wstring& instance_name);

}  // namespace emberkeep
