#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/models/runtime_config.h"
#include "platform/files.h"
#include "platform/result.h"

// The scripts with which a user starts a server by hand.
namespace emberkeep {

/// The text of start.bat. It copies the Java path and the extra options in unchecked.
[[nodiscard]] std::string start_bat_text(const RuntimeConfig& config);

/// A text in the code page in which a cmd reads a batch file; none when one of its characters has no form
/// there.
using BatchFileEncoding = std::function<std::optional<std::string>(std::string_view text)>;

/// The bytes of start.bat for a cmd that reads it through `encode`: `start_bat_text` in its code page when
/// every character fits; otherwise UTF-8, with "chcp 65001 >nul" after the first line, which makes cmd read
/// the lines after it as UTF-8.
[[nodiscard]] std::string start_bat_bytes(const RuntimeConfig& config, const BatchFileEncoding& encode);

/// The text of start.sh: the same command, with every piece quoted so that the shell changes nothing.
[[nodiscard]] std::string start_sh_text(const RuntimeConfig& config);

/// Writes start.bat (in the code page of this system's cmd, see `start_bat_bytes`) and then an executable
/// start.sh into the existing folder, replacing earlier ones.
[[nodiscard]] Result<> write_start_script(const Path& server_folder, const RuntimeConfig& config);

}  // namespace emberkeep
