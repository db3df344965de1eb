/*
 * Checks listing, adding and removing plugin jars and the backup that goes before each change. The
 * tests call the functions through short helpers, then compare the plugins folder and the backup
 * folders on disk. A change passes its checks first (the server is not running or claimed, the
 * name and the archive are acceptable), then the backup is made, then the folder is changed; the
 * refusal tests look for traces of the later steps.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "commands/models/server_change.h"
#include "commands/plugins/commands.h"
#include "commands/plugins/plugin_jars.h"
#include "commands/plugins/plugins_backup.h"
#include "commands/server/start_server.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/jars/zip_builder.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre, testing::IsEmpty, testing::SizeIs;

std::vector<uint8_t> bytes_of(const std::string& text) {
  return {text.begin(), text.end()};
}

class Plugins : public testing::Test {
 protected:
  Result<PluginFile> add(const std::string& name, const std::string& bytes) {
    return add_plugin_file(app.state(), server.id, name, bytes_of(bytes));
  }
  Result<bool> remove(const std::string& name) { return remove_plugin(app.state(), server.id, name); }

  /// The names in `plugins`, sorted.
  std::vector<std::string> plugin_names() { return sandbox.files_in(plugins); }
  /// Every file of every backup, as "<backup folder>/<file>", sorted.
  std::vector<std::string> backup_files() { return sandbox.files_in(folder / "backups" / "plugins"); }

  // One test enters the server as running without a process behind it. The entry is taken out
  // while the app still exists, before the members are destroyed.
  void TearDown() override { app.state().running_servers.lock()->clear(); }

  Sandbox sandbox;
  RecordingApp app;
  ServerInstance server = sandbox.add_server("alpha");
  // Built from `server`, and `plugins` from this, so the order of these members matters.
  Path folder = server.path;
  Path plugins = folder / "plugins";
  const std::string first_jar = small_jar("first");
  const std::string second_jar = small_jar("second");
};

TEST_F(Plugins, ListsJarsInAnyLetterCaseWithTheirNamesAndCreatesTheFolder) {
  // The folder does not have to exist: listing a new server gives an empty list and leaves the
  // folder behind.
  EXPECT_THAT(must(list_plugins(server.id)), IsEmpty());
  EXPECT_TRUE(is_folder(plugins));

  sandbox.write(plugins / "Foo.JAR", "12345");
  sandbox.write(plugins / "a.jar.jar", "1");
  sandbox.write(plugins / "notes.txt", "");
  // A folder whose name ends in `.jar` is listed like a file.
  must(create_folders(plugins / "old.jar"));
  auto listed = must(list_plugins(server.id));
  // Sorted here so that the checks by index do not rely on the order in which the folder is read.
  // Capitals come first: `Foo.JAR`, `a.jar.jar`, `old.jar`.
  std::ranges::sort(listed, {}, &PluginFile::file_name);

  ASSERT_THAT(listed, SizeIs(3));
  EXPECT_EQ(listed[0], (PluginFile{"Foo.JAR", "Foo.JAR", (plugins / "Foo.JAR").string(), 5}));
  // The ending is cut off repeatedly, so `a.jar.jar` becomes `a`, while the capital ending of
  // `Foo.JAR` stays part of its name.
  EXPECT_EQ(listed[1].name, "a");
  EXPECT_EQ(listed[2].file_name, "old.jar");
  EXPECT_EQ(error_of(list_plugins("nobody")), "서버를 찾을 수 없습니다.");
}

TEST_F(Plugins, AddingReplacesAJarAndKeepsTheReplacedOneInTheBackup) {
  const PluginFile added = must(add("Foo.JAR", first_jar));
  EXPECT_EQ(added, (PluginFile{"Foo.JAR", "Foo.JAR", (plugins / "Foo.JAR").string(), first_jar.size()}));
  EXPECT_THAT(backup_files(), IsEmpty()) << "an empty folder is copied as an empty folder";

  must(add("Foo.JAR", second_jar));
  EXPECT_EQ(sandbox.read(plugins / "Foo.JAR"), second_jar);
  const auto backups = backup_files();
  ASSERT_THAT(backups, SizeIs(1));
  // The backup holds the content from before the replacement, which shows that the copy was made
  // ahead of the write.
  EXPECT_EQ(sandbox.read(folder / "backups" / "plugins" / backups[0]), first_jar);
  EXPECT_THAT(plugin_names(), ElementsAre("Foo.JAR")) << "no temporary file is left";
}

TEST_F(Plugins, TwoChangesInOneSecondKeepTwoBackups) {
  must(add("x.jar", first_jar));
  must(add("x.jar", second_jar));
  must(remove("x.jar"));
  // Three changes made three folders (the first of an empty plugins folder) unless a second went by; either
  // way, the two copies of x.jar are both there.
  std::vector<std::string> copies;
  for (const std::string& file : backup_files())
    copies.push_back(sandbox.read(folder / "backups/plugins" / file));
  // The second add saves the first jar and the removal saves the second. If two backups of the
  // same second shared a folder, one copy of `x.jar` would overwrite the other.
  EXPECT_THAT(copies, testing::UnorderedElementsAre(first_jar, second_jar));
  EXPECT_THAT(plugin_names(), IsEmpty());
}

TEST_F(Plugins, BadNamesAndArchivesAreRefusedBeforeAnyWrite) {
  // A backslash is refused although Linux allows it in a file name, and a wrong ending gets its
  // own message. Removing applies the same rules as adding.
  const std::pair<std::string, std::string> cases[] = {
      {"sub\\x.jar", "JAR 파일 이름이 안전하지 않습니다."},
      {"..\\x.jar", "JAR 파일 이름이 안전하지 않습니다."},
      {"sub/x.jar", "JAR 파일 이름이 안전하지 않습니다."},
      {"x.zip", "JAR 파일만 사용할 수 있습니다."},
  };
  for (const auto& [name, refusal] : cases) {
    EXPECT_EQ(error_of(add(name, first_jar)), refusal) << name;
    EXPECT_EQ(error_of(remove(name)), refusal) << name;
  }
  // `error_of` gives `(no error)` for a success, so this asks for some error without fixing its
  // words.
  EXPECT_NE(error_of(add("bad.jar", "PK not really")), "(no error)");
  // Not even empty folders may exist: the refusals come before the backup and before the plugins
  // folder is made.
  EXPECT_FALSE(path_exists(folder / "backups" / "plugins"));
  EXPECT_FALSE(path_exists(plugins));
}

TEST_F(Plugins, RemovingAMissingJarSucceedsAfterTheBackup) {
  sandbox.write(plugins / "keep.jar", first_jar);
  // A missing jar is no error, and the backup is made all the same, with the jar that stays.
  EXPECT_TRUE(must(remove("gone.jar")));
  EXPECT_THAT(backup_files(), SizeIs(1));
  EXPECT_THAT(plugin_names(), ElementsAre("keep.jar"));
}

TEST_F(Plugins, AddsACopyOfAJarOnDisk) {
  const Path source = sandbox.write("elsewhere/Tool.jar", first_jar);
  const PluginFile added = must(add_plugin_from_path(app.state(), server.id, source.string()));
  EXPECT_EQ(added.path, (plugins / "Tool.jar").string());
  EXPECT_EQ(sandbox.read(plugins / "Tool.jar"), first_jar);

  // One source has the right name and bad content, the next good content and the wrong name, so
  // each check is met by itself.
  sandbox.write("elsewhere/broken.jar", "not a jar");
  sandbox.write("elsewhere/tool.zip", first_jar);
  EXPECT_EQ(error_of(add_plugin_from_path(app.state(), server.id, sandbox.path("missing.jar").string())),
            "선택한 JAR 파일을 찾을 수 없습니다.");
  EXPECT_NE(
      error_of(add_plugin_from_path(app.state(), server.id, sandbox.path("elsewhere/broken.jar").string())),
      "(no error)");
  EXPECT_EQ(
      error_of(add_plugin_from_path(app.state(), server.id, sandbox.path("elsewhere/tool.zip").string())),
      "JAR 파일만 사용할 수 있습니다.");
  EXPECT_THAT(plugin_names(), ElementsAre("Tool.jar"));
}

TEST_F(Plugins, ANameOfTheLongestLengthAFileSystemTakesIsAddedByUploadAndByCopy) {
  // 251 characters and the four of `.jar` make 255, the longest name that common Linux file
  // systems take. A temporary file named by adding to this name could not be created.
  const std::string uploaded = std::string(251, 'u') + ".jar";
  const std::string copied = std::string(251, 'c') + ".jar";
  EXPECT_EQ(must(add(uploaded, first_jar)).file_name, uploaded);
  const Path source = sandbox.write("elsewhere/" + copied, second_jar);
  EXPECT_EQ(must(add_plugin_from_path(app.state(), server.id, source.string())).file_name, copied);
  EXPECT_THAT(plugin_names(), testing::UnorderedElementsAre(uploaded, copied)) << "no temporary file is left";
  EXPECT_EQ(sandbox.read(plugins / copied), second_jar);
}

TEST_F(Plugins, ARunningServerIsRefusedBeforeAnythingElseAndWithoutABackup) {
  sandbox.write(plugins / "x.jar", first_jar);
  // Enters the server as running under its id without starting a process, which is enough for the
  // refusal.
  app.state().running_servers.lock()->try_emplace(server.id);
  const std::string adding = "서버 실행 중에는 플러그인을 추가하거나 교체할 수 없습니다.";
  // The name and the empty content are wrong too, and the path in the next line does not exist.
  // The expected message shows that the running server is noticed first.
  EXPECT_EQ(error_of(add("x.zip", "")), adding);
  EXPECT_EQ(error_of(add_plugin_from_path(app.state(), server.id, "/nowhere.jar")), adding);
  EXPECT_EQ(error_of(remove("x.jar")), "서버 실행 중에는 플러그인을 삭제할 수 없습니다.");
  EXPECT_THAT(plugin_names(), ElementsAre("x.jar"));
  EXPECT_FALSE(path_exists(folder / "backups" / "plugins"));
}

TEST_F(Plugins, WhileAnotherChangeHoldsTheServerNothingChangesOrStartsIt) {
  sandbox.write(plugins / "x.jar", first_jar);
  {
    // The claim lasts until the end of this block. Meanwhile adding, removing and starting are all
    // refused with the same message.
    const auto claim = must(claim_server_for_change(app.state(), server.id, "running", k_replacing_files));
    EXPECT_EQ(error_of(add("y.jar", first_jar)), k_server_busy);
    EXPECT_EQ(error_of(remove("x.jar")), k_server_busy);
    EXPECT_EQ(error_of(start_server(app.handle(), server.id)), k_server_busy);
    // A claim covers one server: another id can be claimed while this one is held.
    EXPECT_EQ(error_of(claim_server_for_change(app.state(), "beta", "running", k_replacing_files)),
              "(no error)");
  }
  // The same removal that was refused inside the block works once the claim is gone.
  must(remove("x.jar"));
  EXPECT_THAT(plugin_names(), IsEmpty());
}

TEST_F(Plugins, TheCommandsReadTheirArgumentsAsThePageSendsThem) {
  const std::string arguments =
      R"({"serverId":"alpha","fileName":"p.jar","bytes":)" + to_compact_json(bytes_of(first_jar)) + "}";
  const std::string added = must(app.call(plugins_commands(), "add_plugin_file", arguments));
  // The command answers with the same JSON that the listing gives for the jar, so the page can
  // treat both alike.
  EXPECT_EQ(added, to_compact_json(must(list_plugins(server.id)).at(0)));
  EXPECT_THAT(added, testing::StartsWith(R"({"name":"p","fileName":"p.jar","path":")"));
  EXPECT_EQ(must(app.call(plugins_commands(), "remove_plugin", R"({"serverId":"alpha","fileName":"p.jar"})")),
            "true");
}

TEST(PluginsBackup, DoesNothingWithoutAPluginsFolder) {
  const Sandbox sandbox;
  EXPECT_EQ(must(backup_plugins_folder(sandbox.root())), std::nullopt);
  // No empty backup folder is left behind either.
  EXPECT_THAT(sandbox.files_in(sandbox.root()), IsEmpty());
}

}  // namespace
}  // namespace emberkeep::test
