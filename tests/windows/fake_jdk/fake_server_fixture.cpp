#include <windows.h>

#include "commands/models/runtime_config.h"
#include "commands/models/text.h"
#include "fixtures/fake_server/fake_server.h"
#include "platform/windows/wide_text.h"

// The fake server of the server tests on Windows: the fake JDK's java.exe plays the server, so the "jar" is
// any file and the launch settings name that java.exe.
namespace emberkeep::test {
namespace {

Path fake_java() {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return Path(self).parent_path() / L"fake-jdk" / L"bin" / L"java.exe";
}

}  // namespace

/// The fake java.exe reads no jar, but what checks a server's jar (checksums, the archive's structure) needs a
/// real one: the Linux build's, reached under wine through drive Z:.
Path fake_server_jar() {
  return EK_FAKE_SERVER_JAR;
}

ServerInstance add_fake_server(const Sandbox& sandbox, const std::string& id, std::string_view options) {
  const ServerInstance server = sandbox.add_server(id);
  const Path folder = server.path;
  const RuntimeConfig config{.java_path = windows::utf8_of_path(fake_java()),
                             .ram_mb = 64,
                             .port = server.port,
                             .extra_args = "-XX:+UseSerialGC -XX:-UsePerfData",
                             .pre_touch_memory = false};
  must(copy_file_over(fake_server_jar(), folder / config.jar_name));
  sandbox.write(folder / "runtime.json", serialize_runtime_config(config));
  sandbox.write(folder / "fake-server.properties", options);
  return server;
}

bool wait_for_console(const ServerInstance& server, std::string_view text) {
  const Path log = Path(server.path) / "logs" / "emberkeep-console.log";
  return wait_for([&] { return read_file(log).value_or("").contains(text); });
}

std::string received_input(const ServerInstance& server) {
  return read_file(Path(server.path) / "fake-server.stdin").value_or("");
}

bool is_fake_server_alive(const ServerInstance& server) {
  return is_process_alive(Path(server.path) / "fake-server.pid");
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
