#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/record.h"

namespace emberkeep {

/// What the creation form collects for a new server.
struct CreateServerRequest {
  std::string name;
  /// None or blank means a new folder below the servers folder.
  std::optional<std::string> folder_path;
  std::string minecraft_version;
  std::string core;
  uint32_t ram_mb = 0;
  uint16_t port = 0;
  bool eula_accepted = false;
  bool install_recommended_mods = false;
  /// Used only when `external_jar_bytes` is none.
  std::optional<std::string> external_jar_path;
  std::optional<std::string> external_jar_file_name;
  std::optional<std::vector<uint8_t>> external_jar_bytes;

  EK_RECORD(CreateServerRequest, name, folder_path, minecraft_version, core, ram_mb, port, eula_accepted,
            install_recommended_mods, external_jar_path, external_jar_file_name, external_jar_bytes);
};

/// The server.properties entries to save.
struct ServerPropertiesPayload {
  std::map<std::string, std::string> properties;

  EK_RECORD(ServerPropertiesPayload, properties);
};

}  // namespace emberkeep
