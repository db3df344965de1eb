#pragma once

#include <string_view>

#include "platform/files.h"

namespace emberkeep {

/// Tells the user what the start-up did to a server's files (such as putting back what an interrupted change
/// left): one line on standard error naming the server folder, and the line "Emberkeep: <text>" at the end
/// of the server's console log, where the console panel shows it until the server's next start. A log that
/// cannot be written leaves only the standard-error line.
void report_start_up_notice(const Path& server_folder, std::string_view text);

}  // namespace emberkeep
