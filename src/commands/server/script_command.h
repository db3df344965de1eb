#pragma once

#include <optional>
#include <string>

#include "commands/models/runtime_config.h"
#include "platform/launch.h"
#include "platform/result.h"

// Launches of a server's own start script. When the settings name a Java by its path, the script gets that
// Java's folder in front of `search_path` (this process's PATH, if set) as PATH, and its home as JAVA_HOME.
// Both builders fail for a folder that PATH cannot express, and neither looks at the disk.
namespace emberkeep {

/// Runs the script with /bin/sh.
[[nodiscard]] Result<Launch> build_script_command(const std::string& script, const RuntimeConfig& config,
                                                  const std::optional<std::string>& search_path);

/// The Windows form, which calls the batch file through cmd.
[[nodiscard]] Result<Launch> build_cmd_script_command(const std::string& script, const RuntimeConfig& config,
                                                      const std::optional<std::string>& search_path);

}  // namespace emberkeep
