#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/anti_xray_config.h"
#include "commands/models/list_items.h"
#include "commands/models/record.h"

namespace emberkeep {

/// The players in a server's own player files.
struct PlayerOverview {
  std::vector<PlayerEntry> known;
  std::vector<PlayerEntry> ops;
  std::vector<PlayerEntry> whitelist;
  std::vector<PlayerEntry> banned;

  EK_RECORD(PlayerOverview, known, ops, whitelist, banned);
};

/// One player who is online, with as much as the source reports.
struct OnlinePlayer {
  std::string name;
  std::optional<std::string> uuid;
  std::optional<std::string> world;
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> z;

  EK_RECORD(OnlinePlayer, name, uuid, world, x, y, z);
};

/// Who is on a server now.
struct OnlinePlayers {
  /// Whether the number of players could be determined.
  bool known = false;
  std::optional<uint64_t> online;
  std::optional<uint64_t> max_players;
  std::vector<OnlinePlayer> players;
  /// "emberkeep_map", "server_list", "console_events", "server_stopped" or "unavailable".
  std::string source;
  std::string checked_at;
  std::string message;

  EK_RECORD(OnlinePlayers, known, online, max_players, players, source, checked_at, message);
};

/// Whether a newer build of a server's core exists.
struct CoreUpdateCheck {
  bool available = false;
  std::optional<std::string> current;
  std::optional<std::string> latest;
  std::string message;

  EK_RECORD(CoreUpdateCheck, available, current, latest, message);
};

/// The Minecraft versions offered for one core.
struct CoreVersionList {
  /// Newest first.
  std::vector<std::string> versions;
  std::optional<std::string> latest;
  std::string source;
  std::string message;

  EK_RECORD(CoreVersionList, versions, latest, source, message);
};

/// Whether a TCP port is free on this computer.
struct PortCheck {
  uint16_t port = 0;
  bool available = false;
  std::string message;
  std::optional<uint16_t> suggested_port;
  std::string lan_ip;
  std::string address;

  EK_RECORD(PortCheck, port, available, message, suggested_port, lan_ip, address);
};

/// Which map plugin a server has and where its web map is.
struct MapPluginStatus {
  bool installed = false;
  bool supported_server = false;
  /// "emberkeepmap", "dynmap", "bluemap", "pl3xmap" or "none".
  std::string kind;
  std::optional<std::string> plugin_name;
  std::optional<std::string> plugin_file;
  std::optional<std::string> config_path;
  uint16_t port = 0;
  bool enabled = false;
  std::string local_url;
  std::string lan_url;
  std::string message;

  EK_RECORD(MapPluginStatus, installed, supported_server, kind, plugin_name, plugin_file, config_path, port,
            enabled, local_url, lan_url, message);
};

/// A server's anti-xray settings and where they are kept.
struct AntiXrayStatus {
  bool supported = false;
  /// "modern", "legacy" or "unsupported".
  std::string layout;
  std::optional<std::string> config_path;
  bool exists = false;
  bool supports_engine_mode3 = false;
  std::optional<std::string> backup_path;
  AntiXrayConfig config;
  std::string message;

  EK_RECORD(AntiXrayStatus, supported, layout, config_path, exists, supports_engine_mode3, backup_path,
            config, message);
};

/// What a world import did.
struct WorldImportResult {
  std::string world_name;
  /// Where the replaced world went, if there was one.
  std::optional<std::string> backup_path;
  uint64_t size_bytes = 0;
  std::vector<std::string> imported_dimensions;
  std::string message;

  EK_RECORD(WorldImportResult, world_name, backup_path, size_bytes, imported_dimensions, message);
};

}  // namespace emberkeep
