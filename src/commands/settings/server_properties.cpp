#include "commands/settings/server_properties.h"

#include "commands/settings/server_port.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/registry.h"
#include "platform/path_relations.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_properties_file = "server.properties";

PropertiesMap default_properties(const ServerInstance& server) {
  return {
      {"allow-flight", "false"},
      {"allow-nether", "true"},
      {"difficulty", "normal"},
      {"enable-command-block", "false"},
      {"gamemode", "survival"},
      {"hardcore", "false"},
      {"max-players", "20"},
      {"motd", "Emberkeep 서버"},
      {"online-mode", "true"},
      {"pvp", "true"},
      {"server-port", std::to_string(server.port)},
      {"simulation-distance", "10"},
      {"spawn-protection", "16"},
      {"view-distance", "10"},
      {"white-list", "false"},
  };
}

/// A saved port goes into the launch settings and the registry too, so that no record keeps an older one.
Result<> mirror_port(const ServerInstance& server, const PropertiesMap& properties) {
  const auto entry = properties.find("server-port");
  if (entry == properties.end()) return {};
  const std::optional<uint16_t> port = port_of_value(entry->second);
  if (!port) return {};
  return record_port(server, *port);
}

Result<> rewrite_server_properties(const ServerInstance& server, const PropertiesMap& entries) {
  const Path file = server_properties_file(server);
  std::string base = "# Minecraft server properties\n";
  if (path_exists(file)) {
    EK_TRY_ASSIGN(base, read_text_file(file));
    // Each backup gets a name of its own, so a second save in the same second keeps the first original.
    EK_TRY(backup_server_file(path_from_utf8(server.path), k_properties_file, "properties"));
  }
  // Replaced whole or not at all: a torn file would lose every game setting.
  return write_file_atomic(file, rewrite_properties(base, entries));
}

}  // namespace

Result<PropertiesMap> read_server_properties(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path file = path_from_utf8(server.path) / k_properties_file;
  if (!path_exists(file)) return default_properties(server);
  EK_TRY_ASSIGN(const std::string text, read_text_file(file));
  return parse_properties(text);
}

Path server_properties_file(const ServerInstance& server) {
  // A linked file stays linked: the link's target is what gets replaced.
  return resolved_path(path_from_utf8(server.path) / k_properties_file);
}

Result<> save_server_properties(const std::string& server_id, const ServerPropertiesPayload& payload) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  if (const auto key = first_unsafe_property(payload.properties)) {
    return fail("server.properties 항목이 안전하지 않습니다: " + *key);
  }

  if (const auto written = rewrite_server_properties(server, payload.properties); !written) {
    return fail("server.properties를 저장하지 못했습니다: " + written.error());
  }
  return mirror_port(server, payload.properties);
}

Result<> write_server_port(const ServerInstance& server, uint16_t port) {
  const std::string value = std::to_string(port);
  EK_TRY_ASSIGN(const std::optional<std::string> text,
                read_text_file_if_present(server_properties_file(server)));
  if (!text) {
    // A server without the file gets the one that a save of the editor's defaults would write.
    PropertiesMap entries = default_properties(server);
    entries["server-port"] = value;
    return rewrite_server_properties(server, entries);
  }
  const PropertiesMap entries = parse_properties(*text);
  if (const auto entry = entries.find("server-port"); entry != entries.end() && entry->second == value)
    return {};
  return rewrite_server_properties(server, {{"server-port", value}});
}

}  // namespace emberkeep
