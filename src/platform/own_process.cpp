/*
 * Ends this process or replaces its program in place, passing word of a restart through an
 * environment variable.
 */
#include "platform/own_process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/os_error.h"

namespace emberkeep {
namespace {

constexpr char k_restart_mark[] = "EMBERKEEP_RESTARTED";

}  // namespace

void exit_process(int code) {
  // `_Exit` does not flush stdio buffers, so unwritten output would be lost.
  std::fflush(nullptr);
  std::_Exit(code);
}

std::string restart_process(const Path& executable, std::span<const std::string> arguments) {
  std::vector<char*> vector{const_cast<char*>(executable.c_str())};
  for (const std::string& argument : arguments) vector.push_back(const_cast<char*>(argument.c_str()));
  vector.push_back(nullptr);

  std::fflush(nullptr);
  ::setenv(k_restart_mark, "1", 1);
  // Marks the descriptors instead of closing them, so they still work here if `execv` fails.
  close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  execv(executable.c_str(), vector.data());
  // Read first, because `unsetenv` may change `errno`.
  std::string cause = last_os_error_text();
  ::unsetenv(k_restart_mark);
  return cause;
}

bool take_restart_mark() {
  const bool is_marked = std::getenv(k_restart_mark) != nullptr;
  ::unsetenv(k_restart_mark);
  return is_marked;
}

}  // namespace emberkeep
