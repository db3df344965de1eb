#pragma once

#include <windows.h>

#include <string_view>

#include "platform/windows/handle.h"

namespace emberkeep::test {

/// Runs this test program again with only `test` (its environment is this process's), waiting no more than a
/// minute; its exit code, or -1.
inline int run_alone(std::string_view test) {
  wchar_t program[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
  std::wstring command_line =
      L"\"" + std::wstring(program) + L"\" --gtest_filter=" + std::wstring(test.begin(), test.end());
  STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return -1;
  }
  const windows::Handle child(process.hProcess);
  const windows::Handle thread(process.hThread);
  if (::WaitForSingleObject(child.get(), 60'000) != WAIT_OBJECT_0) {
    ::TerminateProcess(child.get(), 1);
    return -1;
  }
  DWORD code = 1;
  ::GetExitCodeProcess(child.get(), &code);
  return static_cast<int>(code);
}

}  // namespace emberkeep::test
