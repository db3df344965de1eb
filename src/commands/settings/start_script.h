#pragma once

#include <string>

#include "commands/models/runtime_config.h"
#include "platform/files.h"
#include "platform/result.h"

// The scripts with which a user starts a server by hand.
namespace emberkeep {

/// The text of start.bat. It copies the Java path and the extra options in unchecked.
[[nodiscard]] std::string start_bat_text(const RuntimeConfig& config);

/// The text of start.sh: the same command, with every piece quoted so that the shell changes nothing.
[[nodiscard]] std::string start_sh_text(const RuntimeConfig& config);

/// Writes start.bat and then an executable start.sh into the existing folder, replacing earlier ones.
[[nodiscard]] Result<> write_start_script(const Path& server_folder, const RuntimeConfig& config);

}  // namespace emberkeep
