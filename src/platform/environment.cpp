/*
 * Answers questions about the running process and its user from the environment, /proc, the
 * working directory and the user database. A system query that fails comes back as an error or as
 * none.
 */
#include "platform/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "platform/os_error.h"

namespace emberkeep {

std::optional<std::string> environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return value;
}

Result<Path> executable_path() {
  std::error_code error;
  Path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail(os_error_text(error));
  return path;
}

std::optional<Path> home_folder() {
  // An empty HOME counts as unset, and the user database is asked instead.
  if (const auto home = environment_variable("HOME"); home && !home->empty()) return *home;
  passwd entry;
  passwd* found = nullptr;
  std::array<char, 16 * 1024> texts;
  // The strings of `entry` lie in `texts`, so the folder is copied into the returned path before
  // the buffer goes. An unknown user and a failed lookup both leave `found` null.
  getpwuid_r(getuid(), &entry, texts.data(), texts.size(), &found);
  if (found == nullptr) return std::nullopt;
  return found->pw_dir;
}

Result<Path> working_directory() {
  std::error_code error;
  Path path = std::filesystem::current_path(error);
  if (error) return fail(os_error_text(error));
  return path;
}

}  // namespace emberkeep
