#pragma once

#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The variable's value, which may be empty; none when it is not set.
[[nodiscard]] std::optional<std::string> environment_variable(const std::string& name);

/// The full path of the running executable.
[[nodiscard]] Result<Path> executable_path();

/// The user's home folder; none when it is not known.
[[nodiscard]] std::optional<Path> home_folder();

/// The full path of the working directory.
[[nodiscard]] Result<Path> working_directory();

}  // namespace emberkeep
