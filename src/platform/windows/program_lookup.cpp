#include "platform/program_lookup.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "platform/environment.h"
#include "platform/os_error.h"
#include "platform/windows/wide_text.h"

// Programs by name on Windows: the folders of PATH are separated by ";", and a name without an extension
// stands for the first of the extensions in PATHEXT that names a file.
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
  add(environment_variable("PATH").value_or(""));
  return folders;
}

std::vector<std::wstring> extensions() {
  std::vector<std::wstring> found;
  for (const std::string& entry : split(environment_variable("PATHEXT").value_or(".COM;.EXE;.BAT;.CMD"))) {
    found.push_back(windows::path_from_utf8(entry).native());
  }
  return found;
}

Path made_absolute(const Path& path) {
  return (working_directory().value_or(Path()) / path).make_preferred();
}

}  // namespace

Result<Path> resolve_program(const Launch& launch) {
  const Path program = windows::path_from_utf8(launch.program);
  if (launch.program.find_first_of("\\/:") != std::string::npos) return made_absolute(program);
  const std::vector<std::wstring> endings = extensions();
  for (const Path& folder : search_folders(launch)) {
    const Path candidate = folder / program;
    if (program.has_extension() && is_file(candidate)) return made_absolute(candidate);
    for (const std::wstring& ending : endings) {
      const Path with_ending = Path(candidate.native() + ending);
      if (is_file(with_ending)) return made_absolute(with_ending);
    }
  }
  return fail(os_error_text(std::make_error_code(std::errc::no_such_file_or_directory)));
}

}  // namespace emberkeep
