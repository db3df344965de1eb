#include "platform/own_process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/os_error.h"

namespace emberkeep {

void exit_process(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

std::string restart_process(const Path& executable, std::span<const std::string> arguments) {
  std::vector<char*> vector{const_cast<char*>(executable.c_str())};
  for (const std::string& argument : arguments) vector.push_back(const_cast<char*>(argument.c_str()));
  vector.push_back(nullptr);

  std::fflush(nullptr);
  close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  execv(executable.c_str(), vector.data());
  return last_os_error_text();
}

}  // namespace emberkeep
