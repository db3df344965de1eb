/*
 * Builds server folders in a sandbox, puts jars and settings files in them and checks what the map
 * commands report, say and open. A table of folders drives one parameterised test, which writes a
 * row's files, reads the status through the server's id and compares it with the row. The other
 * tests hand a plain listing to the detection, compare the messages, run the commands by name with
 * JSON arguments, and open the place where the settings live. Files have to be in the folder
 * before the command under test runs, because the answer depends on what is there at that moment.
 */
#include <gmock/gmock.h>

#include "commands/plugins/commands.h"
#include "commands/plugins/map_plugin_status.h"
#include "commands/server/open_server_path.h"
#include "fixtures/app/fake_opener.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre, testing::HasSubstr, testing::StartsWith;

// One server folder together with the status expected for it. The rows fill the members by
// position, so a new member has to go at the end with a default, or every row has to change with
// it.
struct FolderCase {
  std::string name;
  /// Files relative to the server folder, with their content.
  std::vector<std::pair<std::string, std::string>> files;
  // Independent of the core: a fabric server with a bluemap jar counts as installed although its
  // core is not supported.
  bool installed;
  // "none" when no jar is recognised.
  std::string kind;
  // The bare file name, spelled as in the folder, without "plugins/" or "mods/" in front.
  std::optional<std::string> plugin_file;
  /// Relative to the server folder.
  std::optional<std::string> config;
  // Expected even when nothing is installed, where it is 8124, the same default as for the own
  // plugin.
  uint16_t port;
  // True unless a settings file turns the web map off, so a folder without a plugin or without
  // settings also expects true.
  bool enabled;
  // Last and with a default, so that only the fabric rows need to name it.
  std::string core = "paper";
};

// Expected as the settings path even in rows that never write the file, because a plugin that has
// not started yet has no settings on disk.
const std::string k_own_config = "plugins/EmberkeepMap/config.yml";
const std::string k_dynmap_config = "plugins/dynmap/configuration.txt";

// The rows copy the two path constants during start-up, so those must stay defined above this
// table. A port outside 16 bits or below zero, or one in single quotes, falls back to the plugin's
// default: "web-port: 70000" expects 8124. With several port lines the last one counts, so 8200
// followed by 8300 expects 8300. TRUE means on, but yes means off. One invalid byte discards the
// whole file: the port 9000 beside it is ignored and 8123 remains.
const FolderCase k_cases[] = {
    {"nothing", {}, false, "none", std::nullopt, std::nullopt, 8124, true},
    {"empty folders", {{"plugins/readme.txt", ""}, {"mods/x.jar", ""}}, false, "none", {}, {}, 8124, true},
    {"upper-case extension", {{"plugins/Dynmap.JAR", ""}}, false, "none", {}, {}, 8124, true},
    {"own token first",
     {{"plugins/emberkeepmap-dynmap-bridge.jar", ""}},
     true,
     "emberkeepmap",
     "emberkeepmap-dynmap-bridge.jar",
     k_own_config,
     8124,
     true},
    {"own plugin never started",
     {{"plugins/EmberkeepMap.jar", ""}},
     true,
     "emberkeepmap",
     "EmberkeepMap.jar",
     k_own_config,
     8124,
     true},
    {"own plugin as it writes its file",
     {{"plugins/EmberkeepMap.jar", ""}, {k_own_config, "web-enabled: true\nweb-port: 8200\n"}},
     true,
     "emberkeepmap",
     "EmberkeepMap.jar",
     k_own_config,
     8200,
     true},
    {"port 70000",
     {{"plugins/EmberkeepMap.jar", ""}, {k_own_config, "web-port: 70000\n"}},
     true,
     "emberkeepmap",
     "EmberkeepMap.jar",
     k_own_config,
     8124,
     true},
    {"port -1",
     {{"plugins/EmberkeepMap.jar", ""}, {k_own_config, "web-port: -1\n"}},
     true,
     "emberkeepmap",
     "EmberkeepMap.jar",
     k_own_config,
     8124,
     true},
    {"port in single quotes",
     {{"plugins/EmberkeepMap.jar", ""}, {k_own_config, "web-port: '8200'\n"}},
     true,
     "emberkeepmap",
     "EmberkeepMap.jar",
     k_own_config,
     8124,
     true},
    {"port with plus, CRLF, indented",
     {{"plugins/EmberkeepMap.jar", ""}, {k_own_config, "a:\r\n    web-port: +8201\r\n"}},
     true,
     "emberkeepmap",
     "EmberkeepMap.jar",
     k_own_config,
     8201,
     true},
    {"last port wins",
     {{"plugins/dynmap-3.7.jar", ""}, {k_dynmap_config, "webserver-port: 8200\nsub:\n  port: 8300\n"}},
     true,
     "dynmap",
     "dynmap-3.7.jar",
     k_dynmap_config,
     8300,
     true},
    {"port = in double quotes",
     {{"plugins/dynmap.jar", ""}, {k_dynmap_config, "port = \"8200\"\n"}},
     true,
     "dynmap",
     "dynmap.jar",
     k_dynmap_config,
     8200,
     true},
    {"commented lines",
     {{"plugins/dynmap.jar", ""}, {k_dynmap_config, "# port: 1\n  #web-enabled: false\n"}},
     true,
     "dynmap",
     "dynmap.jar",
     k_dynmap_config,
     8123,
     true},
    {"enabled TRUE",
     {{"plugins/dynmap.jar", ""}, {k_dynmap_config, "webserver-enabled: TRUE\n"}},
     true,
     "dynmap",
     "dynmap.jar",
     k_dynmap_config,
     8123,
     true},
    {"enabled yes",
     {{"plugins/dynmap.jar", ""}, {k_dynmap_config, "web-enabled: yes\n"}},
     true,
     "dynmap",
     "dynmap.jar",
     k_dynmap_config,
     8123,
     false},
    {"not UTF-8 counts as empty",
     {{"plugins/dynmap.jar", ""}, {k_dynmap_config, "port: 9000\nweb-enabled: x\xff\n"}},
     true,
     "dynmap",
     "dynmap.jar",
     k_dynmap_config,
     8123,
     true},
    {"bluemap in mods without settings",
     {{"mods/BlueMap-5.jar", ""}},
     true,
     "bluemap",
     "BlueMap-5.jar",
     std::nullopt,
     8100,
     true},
    {"bluemap switched off",
     {{"plugins/bluemap.jar", ""}, {"plugins/BlueMap/core.conf", "enabled: false\n"}},
     true,
     "bluemap",
     "bluemap.jar",
     "plugins/BlueMap/core.conf",
     8100,
     false},
    {"bluemap's first candidate",
     {{"plugins/bluemap.jar", ""},
      {"plugins/BlueMap/core.conf", "port: 1\n"},
      {"bluemap/core.conf", "port: 2\n"}},
     true,
     "bluemap",
     "bluemap.jar",
     "bluemap/core.conf",
     2,
     true},
    {"enabled rule is bluemap's only",
     {{"plugins/EmberkeepMap.jar", ""}, {k_own_config, "enabled: false\n"}},
     true,
     "emberkeepmap",
     "EmberkeepMap.jar",
     k_own_config,
     8124,
     true},
    {"pl3xmap's second candidate",
     {{"plugins/Pl3xMap.jar", ""}, {"pl3xmap/config.yml", "port: 8090\n"}},
     true,
     "pl3xmap",
     "Pl3xMap.jar",
     "pl3xmap/config.yml",
     8090,
     true},
    {"plugins before mods",
     {{"plugins/dynmap.jar", ""}, {"mods/bluemap.jar", ""}},
     true,
     "dynmap",
     "dynmap.jar",
     k_dynmap_config,
     8123,
     true},
    {"fabric with bluemap",
     {{"mods/bluemap-fabric.jar", ""}},
     true,
     "bluemap",
     "bluemap-fabric.jar",
     std::nullopt,
     8100,
     true,
     "fabric"},
    {"fabric without a map", {}, false, "none", std::nullopt, std::nullopt, 8124, true, "fabric"},
};

// Empty because a row carries all that differs between the runs; the sandbox is made in the test
// body, so no run sees another's files.
class MapStatus : public testing::TestWithParam<FolderCase> {};

// Goes through the server's id rather than its path, so finding the server is covered along with
// detecting the plugin and parsing its settings.
TEST_P(MapStatus, FindsThePluginItsSettingsAndItsAddresses) {
  const FolderCase& row = GetParam();
  const Sandbox sandbox;
  const ServerInstance server = sandbox.add_server("alpha", row.core);
  // The row's paths are relative because the server folder is known only after add_server has
  // returned.
  for (const auto& [file, content] : row.files) sandbox.write(Path(server.path) / file, content);

  const MapPluginStatus status = must(read_dynmap_status("alpha"));
  EXPECT_EQ(status.installed, row.installed);
  EXPECT_EQ(status.kind, row.kind);
  EXPECT_EQ(status.plugin_file, row.plugin_file);
  // The row's relative path is joined to the server folder first, since the status reports the
  // full path. An empty optional must stay empty and not turn into the bare folder.
  EXPECT_EQ(status.config_path,
            row.config ? std::optional((Path(server.path) / *row.config).string()) : std::nullopt);
  EXPECT_EQ(status.port, row.port);
  EXPECT_EQ(status.enabled, row.enabled);
  // Depends on the core alone, whatever jars the folder holds.
  EXPECT_EQ(status.supported_server, row.core == "paper");
  EXPECT_EQ(status.local_url, "http://127.0.0.1:" + std::to_string(row.port) + "/");
  // The host depends on the network of the machine that runs the test, so only the scheme and the
  // port at the end are compared.
  EXPECT_THAT(status.lan_url, StartsWith("http://"));
  EXPECT_THAT(status.lan_url, testing::EndsWith(":" + std::to_string(row.port) + "/"));
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique. "port -1" becomes "port__1"; two rows whose names differ only in punctuation would
// therefore clash.
INSTANTIATE_TEST_SUITE_P(Folders, MapStatus, testing::ValuesIn(k_cases), [](const auto& row) {
  std::string name;
  // The cast matters because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (const char c : row.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// Passes the listing in directly, since the order in which a real folder lists its files can't be
// controlled from a test.
TEST(MapPluginDetection, TakesTheOwnPluginWhereverItListsAndOtherwiseTheListingOrder) {
  struct Listing {
    std::vector<std::string> names;
    std::optional<std::string> file;
    std::string kind;
  };
  // The own plugin wins from the last place as well as from the middle. Without it the first
  // recognised jar wins, so swapping BlueMap and dynmap swaps the result. "EmberkeepMap.JAR" is
  // passed over because the extension must be in lower case, which leaves Pl3xMap.jar.
  const Listing listings[] = {
      {{"dynmap-3.7.jar", "BlueMap-5.3.jar", "EmberkeepMap.jar"}, "EmberkeepMap.jar", "emberkeepmap"},
      {{"BlueMap-5.3.jar", "EmberkeepMap.jar", "dynmap-3.7.jar"}, "EmberkeepMap.jar", "emberkeepmap"},
      {{"BlueMap-5.3.jar", "dynmap-3.7.jar"}, "BlueMap-5.3.jar", "bluemap"},
      {{"dynmap-3.7.jar", "BlueMap-5.3.jar"}, "dynmap-3.7.jar", "dynmap"},
      {{"EmberkeepMap.JAR", "readme.txt", "Pl3xMap.jar"}, "Pl3xMap.jar", "pl3xmap"},
      {{"EmberkeepMap.jar.bak", "notes.txt"}, std::nullopt, ""},
  };
  const Path server_folder = "/srv/alpha";
  for (const Listing& listing : listings) {
    std::vector<Path> entries;
    for (const std::string& name : listing.names) entries.push_back(server_folder / "plugins" / name);
    const auto found = detect_map_plugin_among(entries, server_folder);
    // Set before the assertions, so that a failure inside the loop tells which listing it belongs
    // to.
    SCOPED_TRACE(listing.names.front());
    // Has to be an ASSERT, because the lines below dereference both optionals.
    ASSERT_EQ(found.has_value(), listing.file.has_value());
    // Nothing was expected and nothing was found, so the empty kind in that row is never compared.
    if (!found) continue;
    EXPECT_EQ(found->plugin_file, *listing.file);
    EXPECT_EQ(found->kind, listing.kind);
  }
  // The test writes nothing under this folder, so the settings path has to be derived from the
  // server folder and the kind of plugin rather than from an existing file.
  const auto own = detect_map_plugin_among(
      {"/srv/alpha/plugins/dynmap.jar", "/srv/alpha/plugins/EmberkeepMap.jar"}, server_folder);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->settings_path, server_folder / "plugins/EmberkeepMap/config.yml");
  EXPECT_EQ(own->default_port, 8124);
}

// Each server stands for one outcome: nothing installed on a supported core, nothing installed on
// an unsupported one, a plugin found, and a plugin found whose web map is switched off.
TEST(MapStatusMessages, SayWhatIsInstalledAndWhetherItCouldBe) {
  const Sandbox sandbox;
  sandbox.add_server("paper");
  sandbox.add_server("fabric", "fabric");
  const ServerInstance dynmap = sandbox.add_server("dynmap");
  sandbox.write(Path(dynmap.path) / "plugins/dynmap.jar", "");
  const ServerInstance off = sandbox.add_server("off");
  sandbox.write(Path(off.path) / "plugins/EmberkeepMap.jar", "");
  sandbox.write(Path(off.path) / k_own_config, "web-enabled: false\n");

  EXPECT_EQ(must(read_dynmap_status("paper")).message,
            "Emberkeep 지도 플러그인을 설치하면 월드 탭에서 실시간 지도를 볼 수 있습니다.");
  EXPECT_EQ(must(read_dynmap_status("fabric")).message,
            "현재 코어에서는 Emberkeep 지도 플러그인 자동 설치를 지원하지 않습니다.");
  EXPECT_EQ(must(read_dynmap_status("dynmap")).message,
            "Dynmap 플러그인이 감지되었습니다. 서버가 켜져 있으면 실시간 지도를 볼 수 있습니다.");
  EXPECT_EQ(must(read_dynmap_status("off")).message,
            "지도 플러그인은 감지되었지만 웹 지도가 꺼져 있을 수 있습니다. 설정 파일을 확인하세요.");
  // An unknown id is an error and not a status with a message in it.
  EXPECT_EQ(error_of(read_dynmap_status("other")), "서버를 찾을 수 없습니다.");
}

// Calls the commands by name with JSON text, which also covers their registration and the
// conversion of arguments and results.
TEST(MapStatusCommands, AnswerTheStatusInItsJsonFormAndOpenTheLocalAddress) {
  const Sandbox sandbox;
  const RecordingApp app;
  const FakeOpener opener(sandbox);
  const ServerInstance server = sandbox.add_server("alpha");
  sandbox.write(Path(server.path) / "plugins/EmberkeepMap.jar", "");
  sandbox.write(Path(server.path) / k_own_config, "web-port: 8300\n");

  // Compared as text, so the order of the keys counts too. It stops at configPath because the
  // sandbox folder that follows is not fixed.
  EXPECT_THAT(must(app.call(plugins_commands(), "read_dynmap_status", R"({"serverId":"alpha"})")),
              StartsWith(R"({"installed":true,"supportedServer":true,"kind":"emberkeepmap",)"
                         R"("pluginName":"EmberkeepMap","pluginFile":"EmberkeepMap.jar","configPath":")"));
  EXPECT_EQ(must(app.call(plugins_commands(), "open_dynmap_map", R"({"serverId":"alpha"})")), "true");
  // The opened address may be recorded only after the command has returned, so the test waits for
  // it before comparing.
  EXPECT_TRUE(wait_for([&] { return opener.opened().size() == 1; }));
  // Port 8300 comes from the settings file; the default 8124 here would mean that they were not
  // read.
  EXPECT_THAT(opener.opened(), ElementsAre("http://127.0.0.1:8300/"));
  EXPECT_EQ(error_of(open_dynmap_map("other")), "서버를 찾을 수 없습니다.");
}

// With an existing settings file the file itself is opened. With a known path but no file, as for
// "fresh", its folder is created and opened. Without a plugin, or with a bluemap that has no
// settings yet, the own plugin's folder is used instead.
TEST(MapPluginPlace, OpensTheSettingsFileOrCreatesTheFolderThatWouldHoldIt) {
  const Sandbox sandbox;
  const FakeOpener opener(sandbox);
  const ServerInstance none = sandbox.add_server("none");
  const ServerInstance fresh = sandbox.add_server("fresh");
  sandbox.write(Path(fresh.path) / "plugins/dynmap.jar", "");
  const ServerInstance configured = sandbox.add_server("configured");
  sandbox.write(Path(configured.path) / "mods/bluemap.jar", "");
  sandbox.write(Path(configured.path) / "bluemap/core.conf", "");
  const ServerInstance bare = sandbox.add_server("bare");
  sandbox.write(Path(bare.path) / "mods/bluemap.jar", "");

  // "dynmap" names the map's place for any of these plugins, not only for Dynmap.
  for (const char* id : {"none", "fresh", "configured", "bare"}) must(open_server_path(id, "dynmap"));
  EXPECT_TRUE(is_folder(Path(none.path) / "plugins/EmberkeepMap"));
  EXPECT_TRUE(is_folder(Path(fresh.path) / "plugins/dynmap"));
  // Only the folder may be created; an empty settings file must not appear in the plugin's place.
  EXPECT_FALSE(path_exists(Path(fresh.path) / k_dynmap_config));
  EXPECT_TRUE(is_folder(Path(bare.path) / "plugins/EmberkeepMap"));
  EXPECT_TRUE(wait_for([&] { return opener.opened().size() == 4; }));
  // Four separate openings may be recorded in any order, so the order is left out of the
  // comparison.
  EXPECT_THAT(opener.opened(), testing::UnorderedElementsAre(none.path + "/plugins/EmberkeepMap",
                                                             fresh.path + "/plugins/dynmap",
                                                             configured.path + "/bluemap/core.conf",
                                                             bare.path + "/plugins/EmberkeepMap"));
}

}  // namespace
}  // namespace emberkeep::test
