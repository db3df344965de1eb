#pragma once

#include "platform/files.h"

// Where a server's console log lies: everything the server printed in its current (or last) run, and what
// the application said about it.
namespace emberkeep {

[[nodiscard]] Path console_log_path(const Path& server_folder);
/// Where the log's older part goes when the log reaches its limit.
[[nodiscard]] Path rotated_console_log_path(const Path& server_folder);

}  // namespace emberkeep
