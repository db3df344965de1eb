#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/application_context.h"
#include "main/desktop_module.h"
#include "main/instance_lock.h"
#include "main/registrations.h"
#include "platform/environment.h"
#include "platform/own_process.h"
#include "shell/application.h"
#include "shell/launch_options.h"

#ifdef _WIN32
#include <windows.h>

#include "main/windows/windows_start.h"
#include "platform/windows/wide_text.h"
#include "shell/windows/session_window.h"
#endif

namespace emberkeep {
namespace {

constexpr int k_start_up_failure_code = 101;

/// Tells the user, on standard error and on the desktop if there is one, and ends the process.
[[noreturn]] void fail_start_up(Desktop* desktop, const std::string& cause) {
  const std::string text = "Emberkeep 실행에 실패했습니다.: " + cause;
  std::fprintf(stderr, "%s\n", text.c_str());
  if (desktop != nullptr) desktop->show_error(text);
  exit_process(k_start_up_failure_code);
}

/// Held until the process ends or starts its next run: a second run on the same data root would manage the
/// same servers.
std::optional<InstanceLock> g_instance_lock;

Result<std::unique_ptr<Application>> start_application(const std::vector<std::string>& arguments,
                                                       Desktop* desktop) try {
  EK_TRY_ASSIGN(const auto port, requested_port(arguments));
  auto lock = lock_data_root(desktop != nullptr);
#ifdef _WIN32
  // A second double-click: the running instance's page, as its icon's "Emberkeep 열기" opens it.
  if (!lock && desktop != nullptr && show_page_of_running_instance()) exit_process(0);
#endif
  if (!lock) return fail(lock.error());
  g_instance_lock = std::move(*lock);
  EK_TRY_ASSIGN(Registrations registrations, make_registrations());
  EK_TRY_ASSIGN(auto application, Application::build(std::move(registrations), port, desktop));
  EK_TRY(application->start());
  return application;
} catch (const std::exception& error) {
  return fail(error.what());
}

void print_page_address(const Bridge& bridge) {
  std::printf("Emberkeep UI: %s\n", page_address(bridge).c_str());
  std::fflush(stdout);
}

[[noreturn]] void run_emberkeep(const std::vector<std::string>& arguments) {
  // Looked up now: after an update has replaced the file, the running image has no path any more.
  const Result<Path> executable = executable_path();
  const auto desktop = asks_for_headless(arguments) ? nullptr : connect_to_desktop(k_product_name);

  const auto application = start_application(arguments, desktop.get());
  if (!application) fail_start_up(desktop.get(), application.error());
  if (!desktop) print_page_address((*application)->bridge());
#ifdef _WIN32
  // Windows asks windows, not console programs, before the session ends.
  const auto session = desktop ? nullptr : watch_session_end(**application);
#endif

  const Ending ending = (*application)->run();
  if (!ending.restart) exit_process(ending.code);
  // Where the next run cannot take this process's place, it would otherwise wait for this one.
  g_instance_lock.reset();
  fail_start_up(desktop.get(), executable ? restart_process(*executable, arguments) : executable.error());
}

}  // namespace
}  // namespace emberkeep

#ifdef _WIN32
// Windows hands a program its arguments in UTF-16; the rest of the program speaks UTF-8.
int wmain(int count, wchar_t** values) {
  emberkeep::windows::restrict_library_search();
  emberkeep::windows::ignore_unreadable_zone();
  std::vector<std::string> arguments;
  for (int index = 1; index < count; ++index) {
    arguments.push_back(emberkeep::windows::utf8_of_path(emberkeep::Path(values[index])));
  }
  if (emberkeep::asks_for_headless(arguments)) emberkeep::windows::use_parent_console();
  // What it prints is UTF-8, Korean included; a console shows it as such.
  ::SetConsoleOutputCP(CP_UTF8);
  emberkeep::run_emberkeep(arguments);
}
#else
int main(int count, char** values) {
  emberkeep::run_emberkeep({values + 1, values + count});
}
#endif
