#pragma once

#include <string>

#include "commands/models/results.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// Writes the port that `check` suggests into server.properties and says so; touches nothing when the checked
/// port is free. Fails when no port is free, and when the file exists but cannot be read.
[[nodiscard]] Result<std::string> change_port(const Path& server_folder, const PortCheck& check);

/// The line of server.properties that sets `port`, without a line feed.
[[nodiscard]] std::string port_line(uint16_t port);

}  // namespace emberkeep
