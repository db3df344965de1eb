/*
 * Tests the installation of the embedded map plugin into a server's plugins folder: which older
 * copies it replaces, what it backs up, which cores it accepts and when it refuses. The tests work
 * on sandbox folders and call the installer directly or through the command table. No server
 * process is started; a running server is only an entry in the app's table.
 */
#include <gmock/gmock.h>

#include "commands/models/server_change.h"
#include "commands/plugins/commands.h"
#include "commands/plugins/embedded_map_plugin.h"
#include "commands/plugins/map_plugin_install.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre, testing::IsEmpty, testing::SizeIs;

std::string built_jar() {
  return must(read_file(EK_MAP_PLUGIN_JAR));
}

class MapInstall : public testing::Test {
 protected:
  // One test enters a running server that has no process behind it. TearDown runs before the
  // members are destroyed, so the app never has to wind down that entry.
  void TearDown() override { app.state().running_servers.lock()->clear(); }

  Sandbox sandbox;
  RecordingApp app;
};

TEST_F(MapInstall, TheExecutableCarriesTheBuiltJarUnchanged) {
  const std::span<const unsigned char> jar = embedded_map_plugin_jar();
  // The length is passed along because a jar contains null bytes, at which a plain C string would
  // end.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(jar.data()), jar.size()), built_jar());
}

TEST_F(MapInstall, ReplacesEveryCopyOfThePluginAndLeavesOtherMapsAndABackup) {
  const ServerInstance server = sandbox.add_server("alpha");
  const Path plugins = Path(server.path) / "plugins";
  // The plugin's name is matched in any case, the .jar ending only in lower case. So the first two
  // files are replaced, while the other maps and emberkeepmap.JAR stay.
  sandbox.write(plugins / "EmberkeepMap-2.0.jar", "old");
  sandbox.write(plugins / "emberkeepmap_old.jar", "older");
  sandbox.write(plugins / "dynmap.jar", "other");
  sandbox.write(plugins / "BlueMap.jar", "other");
  sandbox.write(plugins / "emberkeepmap.JAR", "case matters here");

  const std::string answer =
      must(app.call(plugins_commands(), "install_dynmap_plugin", R"({"serverId":"alpha"})"));
  const std::string jar = built_jar();
  EXPECT_EQ(answer, R"({"name":"EmberkeepMap","fileName":"EmberkeepMap.jar","path":")" +
                        (plugins / "EmberkeepMap.jar").string() + R"(","sizeBytes":)" +
                        std::to_string(jar.size()) + "}");
  // The expected order is by byte value, which puts capital letters before small ones.
  EXPECT_THAT(sandbox.files_in(plugins),
              ElementsAre("BlueMap.jar", "EmberkeepMap.jar", "dynmap.jar", "emberkeepmap.JAR"));
  EXPECT_EQ(sandbox.read(plugins / "EmberkeepMap.jar"), jar);

  const std::vector<std::string> backups = sandbox.files_in(Path(server.path) / "backups/plugins");
  // All five earlier files are backed up, not just the two replaced ones. BlueMap.jar sorts first,
  // so index 1 is the 2.0 jar, and its path begins with the folder of this backup, which is why
  // only the end is compared.
  ASSERT_THAT(backups, SizeIs(5));
  EXPECT_TRUE(backups[1].ends_with("/EmberkeepMap-2.0.jar")) << backups[1];

  // Installing again gives the same folder.
  must(install_dynmap_plugin(app.state(), "alpha"));
  EXPECT_THAT(sandbox.files_in(plugins),
              ElementsAre("BlueMap.jar", "EmberkeepMap.jar", "dynmap.jar", "emberkeepmap.JAR"));
  EXPECT_EQ(sandbox.read(plugins / "EmberkeepMap.jar"), jar);
}

TEST_F(MapInstall, AServerWithoutPluginsFolderGetsOneAndAnEmptyBackup) {
  const ServerInstance server = sandbox.add_server("alpha", "velocity");
  must(install_dynmap_plugin(app.state(), "alpha"));
  EXPECT_THAT(sandbox.files_in(Path(server.path) / "plugins"), ElementsAre("EmberkeepMap.jar"));
  EXPECT_TRUE(is_folder(Path(server.path) / "backups/plugins"));
  // The one entry is the folder of this backup, which is made even though there was no plugin to
  // copy.
  EXPECT_THAT(must(list_folder(Path(server.path) / "backups/plugins")), SizeIs(1));
}

TEST_F(MapInstall, AcceptsEveryCoreThatTakesPlugins) {
  // The core also serves as the server's id, so each round installs into a server of its own.
  for (const char* core : {"paper", "folia", "purpur", "mohist", "arclight", "youer", "velocity", "waterfall",
                           "spongevanilla", "custom"}) {
    sandbox.add_server(core, core);
    EXPECT_TRUE(install_dynmap_plugin(app.state(), core)) << core;
  }
}

TEST_F(MapInstall, RefusesBeforeTouchingAnything) {
  for (const char* core : {"fabric", "forge", "neoforge", "vanilla"}) {
    const ServerInstance server = sandbox.add_server(core, core);
    EXPECT_EQ(error_of(install_dynmap_plugin(app.state(), core)),
              "Emberkeep 지도 플러그인은 Paper, Purpur, Folia 계열 서버에서만 자동 설치합니다.");
    // The core has to be checked before the installer creates any folder, or a refused server
    // would be left with an empty one.
    EXPECT_FALSE(path_exists(Path(server.path) / "plugins")) << core;
  }

  const ServerInstance running = sandbox.add_server("running");
  sandbox.write(Path(running.path) / "plugins/EmberkeepMap-2.0.jar", "old");
  // An entry is enough for the server to count as running. The guard returned by lock() is a
  // temporary that is released at the end of this statement, so the table is free again when the
  // installer looks at it.
  app.state().running_servers.lock()->try_emplace("running");
  EXPECT_EQ(error_of(install_dynmap_plugin(app.state(), "running")),
            "서버 실행 중에는 Emberkeep 지도를 설치하거나 교체할 수 없습니다.");
  // The old jar is the only file left, so neither a new jar nor a backup was written before the
  // refusal.
  EXPECT_THAT(sandbox.files_in(Path(running.path)), ElementsAre("plugins/EmberkeepMap-2.0.jar"));

  EXPECT_EQ(error_of(install_dynmap_plugin(app.state(), "unknown")), "서버를 찾을 수 없습니다.");

  const ServerInstance busy = sandbox.add_server("busy");
  // The claim is kept in a variable because the server has to be still claimed while the installer
  // is tried.
  const auto claim = must(claim_server_for_change(app.state(), "busy", "running", k_replacing_files));
  EXPECT_EQ(error_of(install_dynmap_plugin(app.state(), "busy")), k_server_busy);
  EXPECT_FALSE(path_exists(Path(busy.path) / "plugins"));
}

TEST_F(MapInstall, RemovingOldCopiesSkipsAMissingFolderAndKeepsTheNamedEntry) {
  // A folder that does not exist counts as success, as there is nothing to remove.
  EXPECT_TRUE(remove_old_map_plugin_jars(sandbox.path("missing")));
  sandbox.write("plugins/EmberkeepMap.jar", "");
  sandbox.write("plugins/xEMBERKEEPMAPx.jar", "");
  sandbox.write("plugins/emberkeepmap.jar.disabled", "");
  // The second argument spares the entry of exactly that name; the call without it removes that
  // one too. The disabled copy survives both, since its name does not end in .jar.
  must(remove_old_map_plugin_jars(sandbox.path("plugins"), "EmberkeepMap.jar"));
  EXPECT_THAT(sandbox.files_in("plugins"), ElementsAre("EmberkeepMap.jar", "emberkeepmap.jar.disabled"));
  must(remove_old_map_plugin_jars(sandbox.path("plugins")));
  EXPECT_THAT(sandbox.files_in("plugins"), ElementsAre("emberkeepmap.jar.disabled"));
}

}  // namespace
}  // namespace emberkeep::test
