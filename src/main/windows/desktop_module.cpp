#include "main/desktop_module.h"

#include "commands/storage/data_root.h"
#include "main/instance_lock.h"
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

bool show_page_of_running_instance() {
  const Result<Path> root = data_root();
  return root && ask_to_open_page(instance_mutex_name(*root));
}

}  // namespace emberkeep
