#include "platform/program_lookup.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "platform/environment.h"
#include "platform/os_error.h"
#include "platform/windows/wide_text.h"

// Programs by name on Windows: the folders of PATH are separated by ";", the system's own folders come
// before this process's PATH, and a name without an extension stands for a ".exe" file. (Not PATHEXT's list:
// a ".bat" or ".cmd" would run through cmd, which reads the arguments again.)
namespace emberkeep {
namespace {

std::wstring upper(std::wstring text) {
  std::ranges::transform(text, text.begin(),
                         [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  return text;
}

/// The entries of a ";"-separated list; an entry may be written in quotes, since a folder may hold a ";".
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> entries(1);
  bool quoted = false;
  for (const char c : list) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      entries.emplace_back();
    } else {
      entries.back() += c;
    }
  }
  std::erase_if(entries, [](const std::string& entry) { return entry.empty(); });
  return entries;
}

/// Names of environment variables are the same whatever their case.
std::optional<std::string> launch_variable(const Launch& launch, const std::string& name) {
  const std::wstring wanted = upper(windows::path_from_utf8(name).native());
  for (const auto& [key, value] : launch.environment) {
    if (upper(windows::path_from_utf8(key).native()) == wanted) return value;
  }
  return std::nullopt;
}

std::vector<Path> search_folders(const Launch& launch) {
  std::vector<Path> folders;
  const auto add = [&](const std::string& list) {
    for (const std::string& entry : split(list)) folders.push_back(windows::path_from_utf8(entry));
  };
  if (const auto search_path = launch_variable(launch, "PATH")) add(*search_path);
  if (const auto executable = executable_path()) folders.push_back(executable->parent_path());
  for (const auto folder_of : {::GetSystemDirectoryW, ::GetWindowsDirectoryW}) {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = folder_of(folder, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH) folders.emplace_back(folder);
  }
  add(environment_variable("PATH").value_or(""));
  return folders;
}

Path made_absolute(const Path& path) {
  return (working_directory().value_or(Path()) / path).make_preferred();
}

}  // namespace

Result<Path> resolve_program(const Launch& launch) {
  const Path program = windows::path_from_utf8(launch.program);
  if (launch.program.find_first_of("\\/:") != std::string::npos) return made_absolute(program);
  const Path file_name = program.has_extension() ? program : Path(program.native() + L".exe");
  for (const Path& folder : search_folders(launch)) {
    if (const Path candidate = folder / file_name; is_file(candidate)) return made_absolute(candidate);
  }
  return fail(os_error_text(std::make_error_code(std::errc::no_such_file_or_directory)));
}

}  // namespace emberkeep
