#include "main/desktop_module.h"

#include <cstdio>

#include "commands/storage/data_root.h"
#include "main/instance_lock.h"
#include "shell/application.h"
#include "shell/windows/session_window.h"
#include "shell/windows/windows_desktop.h"

// Windows carries its desktop in the executable: the system's own libraries are always there. The program
// is a desktop one (no console window of its own); its session window bears the data root's instance name.
namespace emberkeep {

std::unique_ptr<Desktop> connect_to_desktop(const std::string& application_name) {
  return std::make_unique<WindowsDesktop>(application_name, [] {
    const Result<Path> root = data_root();
    return root ? instance_mutex_name(*root) : std::wstring();
  });
}

std::unique_ptr<SessionWindow> watch_session_end(Application& application) {
  const Result<Path> root = data_root();
  auto session = SessionWindow::create(root ? instance_mutex_name(*root) : std::wstring(),
                                       {.end_session = [&application] { application.end_session(); }});
  if (session) return std::move(*session);
  std::fprintf(
      stderr, "로그오프나 시스템 종료를 알아챌 창을 만들지 못해, 그때 서버가 저장되지 않을 수 있습니다: %s\n",
      session.error().c_str());
  return nullptr;
}

bool show_page_of_running_instance() {
  const Result<Path> root = data_root();
  return root && ask_to_open_page(instance_mutex_name(*root));
}

}  // namespace emberkeep
