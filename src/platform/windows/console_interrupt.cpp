#include "platform/windows/console_interrupt.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>

#include "platform/windows/windows_error.h"

// Ctrl+C reaches only the processes of one console, and only from a process attached to that same console;
// Ctrl+Break, which may name a process group, makes a Java runtime print its threads instead of ending. So
// programs are started without a process group of their own (one would ignore Ctrl+C) and each in a console
// of its own without a window (CREATE_NO_WINDOW), and this process visits that console to type Ctrl+C.
// (Under wine, a program that a console program starts while its streams are pipes joins no console, so it
// cannot be reached this way there.)
namespace emberkeep::windows {
namespace {

/// How long the Ctrl+C that this process gets as a member of a visited console may take to arrive.
constexpr auto k_own_interrupt_window = std::chrono::seconds(2);

std::atomic<int64_t> swallow_until_ms{0};

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// Ignores the Ctrl+C that a visit sends to this process too; any other stays with the next handler.
BOOL WINAPI swallow_own_interrupt(DWORD event) {
  return event == CTRL_C_EVENT && now_ms() < swallow_until_ms.load() ? TRUE : FALSE;
}

std::mutex visits;

}  // namespace

Result<> interrupt_consoles_of(const std::vector<DWORD>& processes) {
  // The console belongs to the whole process: one visit at a time.
  const std::scoped_lock lock(visits);
  static const bool is_handler_added = ::SetConsoleCtrlHandler(swallow_own_interrupt, TRUE) != FALSE;
  if (!is_handler_added) return fail(last_windows_error_text());
  // A console of this process's own (a run from a terminal) is its parent's as a rule; it is rejoined after.
  const bool had_console = ::GetConsoleCP() != 0;
  ::FreeConsole();
  std::set<DWORD> reached;
  std::string failure = "no console to reach";
  for (const DWORD process : processes) {
    if (reached.contains(process)) continue;
    if (!::AttachConsole(process)) {
      failure = last_windows_error_text();
      continue;
    }
    DWORD members[256] = {};
    const DWORD count = ::GetConsoleProcessList(members, 256);
    reached.insert(members, members + std::min<DWORD>(count, 256));
    reached.insert(process);
    swallow_until_ms = now_ms() + std::chrono::milliseconds(k_own_interrupt_window).count();
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) failure = last_windows_error_text();
    ::FreeConsole();
  }
  if (had_console) ::AttachConsole(ATTACH_PARENT_PROCESS);
  if (reached.empty()) return fail(failure);
  return {};
}

}  // namespace emberkeep::windows
