#pragma once

#include <string>

#include "commands/models/requests.h"
#include "commands/models/server_instance.h"
#include "commands/settings/properties_text.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The entries of the server's server.properties; the defaults of a new server (with its registered port)
/// while there is no such file. Fails when the file cannot be read or is not UTF-8. Writes nothing.
[[nodiscard]] Result<PropertiesMap> read_server_properties(const std::string& server_id);

/// Rewrites the payload's entries in server.properties (created when missing), keeping every other line,
/// after copying the old file into backups/properties. A decimal "server-port" from 0 to 65535 also becomes
/// the port of runtime.json and of the registry entry (`record_port`). Refuses a payload with an unsafe key
/// or value before anything is written.
[[nodiscard]] Result<> save_server_properties(const std::string& server_id,
                                              const ServerPropertiesPayload& payload);

/// The server's server.properties; the target when it is a link.
[[nodiscard]] Path server_properties_file(const ServerInstance& server);

/// Sets "server-port" alone in server.properties, with the line edit and backup of `save_server_properties`
/// and without touching the registry, unless the file already says `port`. Without the file, writes the
/// entries that `read_server_properties` answers for it, with `port`.
[[nodiscard]] Result<> write_server_port(const ServerInstance& server, uint16_t port);

}  // namespace emberkeep
