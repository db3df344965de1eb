#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/record.h"
#include "platform/result.h"

namespace emberkeep {

/// The registry entry of one managed server.
struct ServerInstance {
  std::string id;
  std::string name;
  /// The server folder.
  std::string path;
  std::string minecraft_version;
  std::string core;
  std::string core_display_name;
  uint32_t ram_mb = 0;
  uint16_t port = 0;
  /// The last stored run state: "stopped", "running", "stopping" or "error".
  std::string status;
  std::optional<std::string> java_path;
  std::string created_at;
  std::optional<std::string> last_started_at;
  bool auto_update = false;
  bool update_notifications = true;

  EK_RECORD(ServerInstance, id, name, path, minecraft_version, core, core_display_name, ram_mb, port, status,
            java_path, created_at, last_started_at, auto_update, update_notifications);
};

/// Reads the text of a registry file. One bad entry fails the whole list.
[[nodiscard]] Result<std::vector<ServerInstance>> deserialize_server_list(std::string_view text);

}  // namespace emberkeep
