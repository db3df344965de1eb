#pragma once

#include <map>
#include <string>
#include <vector>

namespace emberkeep {

/// What to run. No shell ever reads it: each argument reaches the program exactly as it stands here.
struct Launch {
  /// A path, or a bare name that `resolve_program` looks up.
  std::string program;
  std::vector<std::string> arguments;
  /// Variables set for the child only, on top of this process's own.
  std::map<std::string, std::string> environment;

  bool operator==(const Launch&) const = default;
};

}  // namespace emberkeep
