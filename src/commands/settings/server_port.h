#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "commands/models/server_instance.h"
#include "platform/result.h"

// A server's port stands in three records: server.properties, where the server itself reads it, runtime.json
// and the registry entry. Saves keep them alike; where they differ all the same, server.properties wins.
namespace emberkeep {

/// The port that a "server-port" value names: the whole value a decimal number from 0 to 65535, with at most
/// one leading "+". None for anything else, white space included.
[[nodiscard]] std::optional<uint16_t> port_of_value(std::string_view value);

/// The port of the server's server.properties. None when the file is missing or cannot be read, or when its
/// last "server-port" entry names no port. The file need not be UTF-8.
[[nodiscard]] std::optional<uint16_t> listening_port(const ServerInstance& server);

/// Puts `port` into the server's runtime.json, replaced whole, and then into its registry entry. A missing
/// runtime.json stays missing (the launch settings then take the registry's port), and a damaged one is left
/// for the next save of the launch settings to replace.
[[nodiscard]] Result<> record_port(const ServerInstance& server, uint16_t port);

}  // namespace emberkeep
