#include "platform/windows/held_file_wait.h"

#include <windows.h>

namespace emberkeep::windows {

bool retry_while_held(const std::function<bool()>& attempt,
                      const std::function<bool(DWORD error)>& may_wait) {
  constexpr int k_retries = 100;
  for (int retry = 0;; ++retry) {
    if (attempt()) return true;
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!held || retry == k_retries || (may_wait && !may_wait(error))) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(10);
  }
}

}  // namespace emberkeep::windows
