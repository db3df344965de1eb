// A stand-in for a server program, for the process tests: it answers its input line by line.
//   "say <text>"  prints <text> on standard output
//   "warn <text>" prints <text> on standard error
//   "spawn"       starts a copy of itself that sleeps, and prints its process id; "spawn stubborn": one
//                 that ignores Ctrl+C
//   "exit <n>"    ends with exit code n
//   "env <name>"  prints the variable's value, or "<unset>"
// Started with the argument "sleep" it only sleeps (a minute at most); "sleep stubborn" ignores Ctrl+C
// meanwhile. Otherwise Ctrl+C ends it with exit code 130, as it ends a Java runtime. At the end of its input
// it ends with 0. Started as "record <file> <arguments...>" it appends each argument as a UTF-8 line to
// <file> and ends with 0; as "refuse <n> <arguments...>" it ends with exit code n at once. The opening tests
// register it as an application.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

std::string utf8_of(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

/// Handles "record" and "refuse"; none for any other start.
std::optional<int> act_as_application(int count, wchar_t** arguments) {
  if (count < 3) return std::nullopt;
  const std::wstring role = arguments[1];
  if (role == L"refuse") return _wtoi(arguments[2]);
  if (role != L"record") return std::nullopt;
  FILE* file = _wfopen(arguments[2], L"ab");
  if (file == nullptr) return 2;
  for (int index = 3; index < count; ++index) std::fprintf(file, "%s\n", utf8_of(arguments[index]).c_str());
  std::fclose(file);
  return 0;
}

/// Ends as a Java runtime ends on Ctrl+C (whatever the system's own default does).
BOOL WINAPI end_on_interrupt(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  std::fflush(nullptr);
  ::ExitProcess(130);
}

}  // namespace

int wmain(int argument_count, wchar_t** arguments) {
  if (const auto code = act_as_application(argument_count, arguments)) return *code;
  ::SetConsoleCtrlHandler(end_on_interrupt, TRUE);
  if (argument_count > 1 && std::wstring(arguments[1]) == L"sleep") {
    if (argument_count > 2 && std::wstring(arguments[2]) == L"stubborn")
      ::SetConsoleCtrlHandler(nullptr, TRUE);
    ::Sleep(60'000);
    return 0;
  }
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("say ")) {
      std::cout << line.substr(4) << std::endl;
    } else if (line.starts_with("warn ")) {
      std::cerr << line.substr(5) << std::endl;
    } else if (line == "spawn" || line == "spawn stubborn") {
      wchar_t program[MAX_PATH + 1] = {};
      ::GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
      std::wstring command_line = L"\"" + std::wstring(program) + L"\" sleep";
      if (line.ends_with("stubborn")) command_line += L" stubborn";
      STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
      PROCESS_INFORMATION process{};
      if (!::CreateProcessW(program, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process)) {
        std::cout << "spawn failed" << std::endl;
        continue;
      }
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
      std::cout << "spawned " << process.dwProcessId << std::endl;
    } else if (line.starts_with("env ")) {
      const char* value = std::getenv(line.substr(4).c_str());
      std::cout << (value != nullptr ? value : "<unset>") << std::endl;
    } else if (line.starts_with("exit ")) {
      return std::stoi(line.substr(5));
    }
  }
  return 0;
}
