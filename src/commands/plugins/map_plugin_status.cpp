/*
 * Recognises a server's web map plugin by its jar's name and works out where its map is served.
 * read_dynmap_status drives it: detect_map_plugin lists a folder, detect_map_plugin_among matches
 * the names against k_known, and scan_settings overwrites the default port and switch with what
 * the settings file says. Settings that are missing or unreadable leave the defaults standing. The
 * status describes files only; whether the map answers is not tested here.
 */
#include "commands/plugins/map_plugin_status.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "commands/models/cores.h"
#include "commands/models/text.h"
#include "commands/models/utf8.h"
#include "commands/network/lan_address.h"
#include "commands/storage/registry.h"
#include "platform/open_with_default.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

struct KnownPlugin {
  // Must be lower case, because it is searched for in lower-cased jar names. It also becomes the
  // status's `kind`, which scan_settings compares with "bluemap".
  std::string_view token;
  std::string_view name;
  /// Settings files relative to the server folder; the first one that exists wins, except that a single
  /// candidate is taken whether or not it exists.
  std::array<std::string_view, 2> settings;
  // Holds until the settings file gives a usable port.
  uint16_t port;
};

// The order of the rows matters: the first token found in a jar's name decides, and
// detect_map_plugin_among takes the first row for the system's own plugin. An empty second
// settings path marks a plugin with a single candidate.
constexpr std::array<KnownPlugin, 4> k_known = {{
    {"emberkeepmap", "EmberkeepMap", {"plugins/EmberkeepMap/config.yml", ""}, 8124},
    {"dynmap", "Dynmap", {"plugins/dynmap/configuration.txt", ""}, 8123},
    {"bluemap", "BlueMap", {"bluemap/core.conf", "plugins/BlueMap/core.conf"}, 8100},
    {"pl3xmap", "Pl3xMap", {"plugins/Pl3xMap/config.yml", "pl3xmap/config.yml"}, 8080},
}};

// Reported while no map plugin is found; the same port as in the EmberkeepMap row.
constexpr uint16_t k_default_port = 8124;

std::optional<Path> settings_path_of(const KnownPlugin& plugin, const Path& server_folder) {
  // config_path can thus name a file that does not exist yet; reading it then gives no text, and
  // the defaults stay.
  if (plugin.settings[1].empty()) return server_folder / plugin.settings[0];
  for (const std::string_view candidate : plugin.settings) {
    const Path path = server_folder / candidate;
    if (path_exists(path) || is_link(path)) return path;
  }
  return std::nullopt;
}

/// An unsigned 16-bit decimal number: an optional "+", then digits only.
std::optional<uint16_t> read_port(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // Needed before from_chars, which would stop at the first other character: "8123abc" is refused
  // here instead of being read as 8123, and so is a second "+".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing into 32 bits lets 70000 be seen as too large; cut to 16 bits it would pass as 4464.
  // Numbers beyond 32 bits come back as an error from from_chars.
  if (error != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

// Takes off every quote at either end, paired or not, so both "8100" in quotes and 8100 with a
// single leading quote give the bare number.
std::string_view strip_double_quotes(std::string_view text) {
  while (text.starts_with('"')) text.remove_prefix(1);
  while (text.ends_with('"')) text.remove_suffix(1);
  return text;
}

/// Reads the port and the web map's switch from a settings file's lines; the last matching line wins.
void scan_settings(std::string_view text, std::string_view kind, uint16_t& port, bool& enabled) {
  size_t start = 0;
  // Equality is allowed so that an end position is still a valid, empty line. Without a final
  // newline, `end` becomes the text's size and `start` goes one past it, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim_characters(line, " \t\v\f\r");
    // Indentation is already gone here, so a nested key matches just like one at the top level,
    // while "# port: 9000" changes nothing.
    if (line.empty() || line.starts_with('#')) continue;

    // A key must begin the line, so "port:" does not catch "webserver-port: 8123". A value with
    // anything after the digits, such as "8123 # web", is refused and leaves the port as it was.
    for (const std::string_view key : {"webserver-port:", "web-port:", "port:"}) {
      if (line.starts_with(key)) {
        if (const auto value = read_port(trim_characters(line.substr(key.size()), " \t\v\f\r")))
          port = *value;
        break;
      }
    }
    // The form with an equals sign, which may have a quoted value: the six characters of "port ="
    // are cut off, then blanks, then quotes. Exactly one space before the sign is required.
    if (line.starts_with("port =")) {
      const std::string_view rest = trim_characters(line.substr(6), " \t\v\f\r");
      if (const auto value = read_port(strip_double_quotes(rest))) port = *value;
    }
    for (const std::string_view key : {"webserver-enabled:", "web-enabled:"}) {
      if (line.starts_with(key)) {
        // Unlike a bad port, an unknown word does change the result: only "true", in any case,
        // switches the map on, and any other value switches it off.
        enabled = to_ascii_lower(trim_characters(line.substr(key.size()), " \t\v\f\r")) == "true";
        break;
      }
    }
    // For BlueMap this rule can only switch off; a later "enabled: true" does not undo it.
    if (kind == "bluemap" && line.starts_with("enabled") && line.find("false") != std::string_view::npos) {
      enabled = false;
    }
  }
}

std::string message_for(const MapPluginStatus& status) {
  if (!status.installed) {
    return status.supported_server
               ? "Emberkeep 지도 플러그인을 설치하면 월드 탭에서 실시간 지도를 볼 수 있습니다."
               : "현재 코어에서는 Emberkeep 지도 플러그인 자동 설치를 지원하지 않습니다.";
  }
  if (status.enabled) {
    // The dereference relies on plugin_name being set whenever `installed` is, as
    // read_dynmap_status does.
    return *status.plugin_name +
           " 플러그인이 감지되었습니다. 서버가 켜져 있으면 실시간 지도를 볼 수 있습니다.";
  }
  return "지도 플러그인은 감지되었지만 웹 지도가 꺼져 있을 수 있습니다. 설정 파일을 확인하세요.";
}

}  // namespace

std::optional<DetectedMapPlugin> detect_map_plugin_among(const std::vector<Path>& entries,
                                                         const Path& server_folder) {
  std::optional<DetectedMapPlugin> first;
  for (const Path& entry : entries) {
    const std::string name = entry.filename().string();
    if (entry.extension().string() != ".jar") continue;
    const std::string lower = to_ascii_lower(name);
    const auto plugin = std::ranges::find_if(
        k_known, [&](const KnownPlugin& known) { return lower.find(known.token) != std::string::npos; });
    if (plugin == k_known.end()) continue;
    DetectedMapPlugin found{.plugin_file = to_utf8_lossy(name),
                            .settings_path = settings_path_of(*plugin, server_folder),
                            .kind = std::string(plugin->token),
                            .plugin_name = std::string(plugin->name),
                            .default_port = plugin->port};
    // The system's own plugin wins wherever the listing puts it: right after installing it, another map
    // plugin's jar is usually still there and lists first.
    if (plugin == k_known.begin()) return found;
    if (!first) first = std::move(found);
  }
  return first;
}

std::optional<DetectedMapPlugin> detect_map_plugin(const Path& folder) {
  if (!path_exists(folder) || !folder.has_parent_path()) return std::nullopt;
  const auto entries = list_folder(folder);
  if (!entries) return std::nullopt;
  return detect_map_plugin_among(*entries, folder.parent_path());
}

Result<MapPluginStatus> read_dynmap_status(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path server_folder = path_from_utf8(server.path);
  std::optional<DetectedMapPlugin> found = detect_map_plugin(server_folder / "plugins");
  // `mods` is read only when `plugins` yields nothing, so an EmberkeepMap jar in `mods` does not
  // beat a Dynmap jar in `plugins`.
  if (!found) found = detect_map_plugin(server_folder / "mods");

  // The map counts as switched on unless a settings file says otherwise, so a plugin without
  // readable settings is reported as enabled.
  MapPluginStatus status{.kind = "none", .port = k_default_port, .enabled = true};
  if (found) {
    status.installed = true;
    status.kind = found->kind;
    status.plugin_name = found->plugin_name;
    status.plugin_file = found->plugin_file;
    // Set before the scan, which changes the port through a reference and leaves it alone when no
    // line matches.
    status.port = found->default_port;
    if (found->settings_path) {
      status.config_path = to_utf8_lossy(found->settings_path->string());
      const std::string text = read_file(*found->settings_path).value_or("");
      // Text that is not valid UTF-8 is scanned as if it were empty, which keeps the default port
      // and switch.
      scan_settings(is_valid_utf8(text) ? text : std::string_view(), status.kind, status.port,
                    status.enabled);
    }
  }
  // Taken after the scan, so that both addresses carry the port from the settings. They are filled
  // in even without a plugin, so `installed` must be checked before they are used.
  const std::string port = std::to_string(status.port);
  status.local_url = "http://127.0.0.1:" + port + "/";
  status.lan_url = "http://" + get_lan_ip() + ":" + port + "/";
  status.supported_server = core_supports_plugins(server.core);
  // Comes last, since the text depends on the installed, supported and enabled fields and on the
  // plugin's name.
  status.message = message_for(status);
  return status;
}

Result<bool> open_dynmap_map(const std::string& server_id) {
  EK_TRY_ASSIGN(const MapPluginStatus status, read_dynmap_status(server_id));
  EK_TRY(open_url_with_default(status.local_url));
  return true;
}

}  // namespace emberkeep
