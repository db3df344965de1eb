// A stand-in for a server program, for the process tests: it answers its input line by line.
//   "say <text>"  prints <text> on standard output
//   "warn <text>" prints <text> on standard error
//   "spawn"       starts a copy of itself that sleeps, and prints its process id
//   "exit <n>"    ends with exit code n
// Started with the argument "sleep" it only sleeps (a minute at most). At the end of its input it ends with
// 0.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argument_count, char** arguments) {
  if (argument_count > 1 && std::string(arguments[1]) == "sleep") {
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
    } else if (line == "spawn") {
      wchar_t program[MAX_PATH + 1] = {};
      ::GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
      std::wstring command_line = L"\"" + std::wstring(program) + L"\" sleep";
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
    } else if (line.starts_with("exit ")) {
      return std::stoi(line.substr(5));
    }
  }
  return 0;
}
