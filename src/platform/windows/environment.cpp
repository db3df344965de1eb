#include "platform/environment.h"

#include <windows.h>

#include "platform/os_error.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"

// The Windows side of environment.h. The C runtime's getenv answers in the narrow code page, which cannot
// hold every name (Hangul in a user's folder, say); the wide calls can.
namespace emberkeep {

std::optional<std::string> environment_variable(const std::string& name) {
  const std::optional<std::wstring> wide_name = windows::utf16_of(name);
  if (!wide_name || wide_name->empty()) return std::nullopt;
  std::wstring value(64, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length =
        ::GetEnvironmentVariableW(wide_name->c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // Too small: the length asked for counts the terminating null.
    if (length >= value.size()) {
      value.resize(length);
      continue;
    }
    value.resize(length);
    return windows::utf8_of_path(Path(value));
  }
}

Result<Path> executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return fail(windows::last_windows_error_text());
    // A path that does not fit is cut short and fills the buffer.
    if (length < path.size()) {
      path.resize(length);
      return Path(path);
    }
    path.resize(path.size() * 2);
  }
}

std::optional<Path> home_folder() {
  if (const auto profile = environment_variable("USERPROFILE"); profile && !profile->empty()) {
    return windows::path_from_utf8(*profile);
  }
  const auto drive = environment_variable("HOMEDRIVE");
  const auto folder = environment_variable("HOMEPATH");
  if (drive && folder && !folder->empty()) return windows::path_from_utf8(*drive + *folder);
  return std::nullopt;
}

Result<Path> working_directory() {
  std::error_code error;
  Path path = std::filesystem::current_path(error);
  if (error) return fail(os_error_text(error));
  return path;
}

}  // namespace emberkeep
