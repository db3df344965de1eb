/*
 * Reads the port from server.properties and copies a given port into the other two records.
 * Reading treats every failure as "no port", whereas recording reports its failures to the caller.
 */
#include "commands/settings/server_port.h"

#include "commands/models/runtime_config.h"
#include "commands/models/text.h"
#include "commands/settings/launch_settings.h"
#include "commands/settings/properties_text.h"
#include "commands/settings/server_properties.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/registry.h"
#include "platform/utf8_path.h"

namespace emberkeep {

std::optional<uint16_t> port_of_value(std::string_view value) {
  return parse_integer<uint16_t>(value);
}

std::optional<uint16_t> listening_port(const ServerInstance& server) {
  // Read as bytes: older servers write this file in ISO 8859-1, which hides no port.
  const Result<std::optional<std::string>> text = read_file_if_present(server_properties_file(server));
  // The outer check is for a failed read, the inner one for an absent file.
  if (!text || !*text) return std::nullopt;
  const PropertiesMap properties = parse_properties(**text);
  const auto entry = properties.find("server-port");
  if (entry == properties.end()) return std::nullopt;
  return port_of_value(entry->second);
}

Result<> record_port(const ServerInstance& server, uint16_t port) {
  const Path runtime_file = path_from_utf8(server.path) / k_runtime_config_file;
  EK_TRY_ASSIGN(const std::optional<std::string> text, read_file_if_present(runtime_file));
  if (text) {
    // An unchanged port causes no write, and neither does text that cannot be deserialized; the
    // registry is updated in both cases.
    if (Result<RuntimeConfig> config = deserialize_runtime_config(*text); config && config->port != port) {
      config->port = port;
      // A torn runtime.json would leave the server unable to start.
      EK_TRY(write_file_atomic(runtime_file, serialize_runtime_config(*config)));
    }
  }
  // Comes after runtime.json, so a failed write there returns with the registry entry untouched.
  // An id that is not registered changes no entry.
  EK_TRY(update_servers([&](std::vector<ServerInstance>& servers) {
    for (ServerInstance& entry : servers) {
      if (entry.id == server.id) entry.port = port;
    }
  }));
  return {};
}

}  // namespace emberkeep
