#include "main/windows/windows_start.h"

#include "platform/windows/zone_setting.h"

#include <windows.h>

#include <cstdio>
#include <tuple>

namespace emberkeep::windows {
namespace {

/// A handle that the program was given for the stream: a file, a pipe or a console.
bool is_given(DWORD stream) {
  const HANDLE handle = ::GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ignore_unreadable_zone() {
  ignore_unreadable_zone_setting();
}

void restrict_library_search() {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void use_parent_console() {
  const bool has_output = is_given(STD_OUTPUT_HANDLE);
  const bool has_errors = is_given(STD_ERROR_HANDLE);
  if (has_output && has_errors) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!has_output) std::ignore = std::freopen("CONOUT$", "w", stdout);
  if (!has_errors) std::ignore = std::freopen("CONOUT$", "w", stderr);
}

}  // namespace emberkeep::windows
