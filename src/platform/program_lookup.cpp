#include "platform/program_lookup.h"

#include <unistd.h>

#include <sstream>
#include <vector>

#include "platform/environment.h"
#include "platform/os_error.h"

namespace emberkeep {
namespace {

void add_search_path(std::vector<Path>& folders, const std::string& search_path) {
  std::istringstream entries(search_path);
  for (std::string entry; std::getline(entries, entry, ':');) {
    if (!entry.empty()) folders.emplace_back(entry);
  }
}

std::vector<Path> search_folders(const Launch& launch) {
  std::vector<Path> folders;
  if (launch.environment.contains("PATH")) add_search_path(folders, launch.environment.at("PATH"));
  if (const auto executable = executable_path()) folders.push_back(executable->parent_path());
  add_search_path(folders, environment_variable("PATH").value_or(""));
  return folders;
}

Path made_absolute(const Path& path) {
  return working_directory().value_or(Path()) / path;
}

}  // namespace

Result<Path> resolve_program(const Launch& launch) {
  if (launch.program.contains('/')) return made_absolute(launch.program);
  for (const Path& folder : search_folders(launch)) {
    const Path candidate = folder / launch.program;
    if (is_file(candidate) && access(candidate.c_str(), X_OK) == 0) return made_absolute(candidate);
  }
  return fail(os_error_text(std::make_error_code(std::errc::no_such_file_or_directory)));
}

}  // namespace emberkeep
