#include "main/desktop_module.h"

#include <windows.h>

#include "shell/windows/windows_desktop.h"

// Windows carries its desktop in the executable: the system's own libraries are always there.
namespace emberkeep {

std::unique_ptr<Desktop> connect_to_desktop(const std::string& application_name) {
  // Started from the desktop rather than a terminal, the program got a console window of its own, which
  // would only stand beside the page in the browser.
  DWORD processes[2] = {};
  if (::GetConsoleProcessList(processes, 2) == 1) ::FreeConsole();
  return std::make_unique<WindowsDesktop>(application_name);
}

}  // namespace emberkeep
