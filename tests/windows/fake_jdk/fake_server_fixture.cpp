#include <windows.h>

#include "commands/models/runtime_config.h"
#include "commands/models/text.h"
#include "fixtures/fake_server/fake_server.h"
#include "platform/windows/wide_text.h"

// The Windows side of the fake server: the fake JDK's java.exe plays the server and the launch settings name
// it.
namespace emberkeep::test {
namespace {

Path fake_java() {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return Path(self).parent_path() / L"fake-jdk" / L"bin" / L"java.exe";
}

}  // namespace

std::optional<std::string> fake_server_java() {
  return windows::utf8_of_path(fake_java());
}

bool is_process_alive(const Path& pid_file) {
  const auto pid = parse_integer<DWORD>(trim(must(read_file(pid_file))));
  const HANDLE process = pid ? ::OpenProcess(SYNCHRONIZE, FALSE, *pid) : nullptr;
  if (process == nullptr) return false;
  const bool is_alive = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return is_alive;
}

}  // namespace emberkeep::test
