#include "platform/windows/console_interrupt.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>

#include "platform/environment.h"
#include "platform/windows/handle.h"
#include "platform/windows/windows_error.h"

// Ctrl+C reaches only the processes of one console, and only from a process attached to that same console;
// Ctrl+Break, which may name a process group, makes a Java runtime print its threads instead of ending. So
// programs are started without a process group of their own (one would ignore Ctrl+C) and each in a console
// of its own without a window (CREATE_NO_WINDOW), and a helper visits that console to type Ctrl+C.
//
// The helper is this same executable, started again with `k_helper_switch` first on its command line: the
// switch is seen before `main` runs (a static object below), so every program that can send the event is
// its own helper. Doing the visit in this process instead would mean FreeConsole and AttachConsole here,
// which on Windows 8 and later reset this process's console control handlers, and the Ctrl+C that a visit
// sends to all of a console's members, the visitor included, would end it.
// (Under wine, a program that a console program starts while its streams are pipes joins no console, so it
// cannot be reached this way there.)
namespace emberkeep::windows {
namespace {

constexpr wchar_t k_helper_switch[] = L"--emberkeep-interrupt-consoles";
constexpr DWORD k_helper_wait_ms = 10'000;
/// The helper's exit codes; anything else is the error code of its last failed call.
constexpr DWORD k_reached = 0;
constexpr DWORD k_none_reached = 0xE000'0001;

/// The helper: attaches to the console of each process named on the command line, once per console, and
/// generates Ctrl+C there, ignoring it itself.
[[noreturn]] void interrupt_as_helper(int count, wchar_t** arguments) {
  ::FreeConsole();
  std::set<DWORD> reached;
  DWORD failure = k_none_reached;
  for (int index = 2; index < count; ++index) {
    const DWORD process = static_cast<DWORD>(std::wcstoul(arguments[index], nullptr, 10));
    if (process == 0 || reached.contains(process)) continue;
    if (!::AttachConsole(process)) {
      failure = ::GetLastError();
      continue;
    }
    // After the attach, which resets the handlers: the event goes to this process too.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    DWORD members[256] = {};
    const DWORD members_count = ::GetConsoleProcessList(members, 256);
    reached.insert(members, members + std::min<DWORD>(members_count, 256));
    reached.insert(process);
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) failure = ::GetLastError();
    ::FreeConsole();
  }
  ::ExitProcess(reached.empty() ? failure : k_reached);
}

/// Turns a start with the helper's switch into the helper before anything else of the program runs.
[[maybe_unused]] const bool g_is_helper = [] {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments != nullptr && count >= 2 && std::wcscmp(arguments[1], k_helper_switch) == 0) {
    interrupt_as_helper(count, arguments);
  }
  if (arguments != nullptr) ::LocalFree(arguments);
  return false;
}();

}  // namespace

Result<> interrupt_consoles_of(const std::vector<DWORD>& processes) {
  EK_TRY_ASSIGN(const Path program, executable_path());
  std::wstring command_line = L"\"" + program.native() + L"\" " + k_helper_switch;
  for (const DWORD process : processes) command_line += L" " + std::to_wstring(process);
  STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
  PROCESS_INFORMATION started{};
  // Without a console of its own and without any of this process's handles.
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup,
                        &started)) {
    return fail(last_windows_error_text());
  }
  const Handle helper(started.hProcess);
  const Handle thread(started.hThread);
  if (::WaitForSingleObject(helper.get(), k_helper_wait_ms) != WAIT_OBJECT_0) {
    ::TerminateProcess(helper.get(), k_none_reached);
    return fail("Ctrl+C를 보내는 도우미 프로세스가 끝나지 않았습니다.");
  }
  DWORD code = k_none_reached;
  ::GetExitCodeProcess(helper.get(), &code);
  if (code == k_reached) return {};
  if (code == k_none_reached) return fail("no console to reach");
  return fail(windows_error_text(code));
}

}  // namespace emberkeep::windows
