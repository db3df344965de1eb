#include "main/desktop_module.h"

#include "shell/windows/windows_desktop.h"

// Windows carries its desktop in the executable: the system's own libraries are always there.
namespace emberkeep {

std::unique_ptr<Desktop> connect_to_desktop(const std::string& application_name) {
  return std::make_unique<WindowsDesktop>(application_name);
}

}  // namespace emberkeep
