#pragma once

#include <windows.h>

#include <filesystem>

namespace emberkeep::test {

/// emberkeep.exe, which the build puts beside the test programs.
inline std::filesystem::path emberkeep_program() {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return std::filesystem::path(self).parent_path() / L"emberkeep.exe";
}

}  // namespace emberkeep::test
