/*
 * Checks how the installed mods of a server are listed and removed. The list comes from the mods
 * array of modpack-lock.json if there is one and otherwise from the jars in the mods folder.
 * Removal copies the mods folder to backups/mods, deletes the jar and takes its entry out of the
 * lock. The tests write both places by hand in a sandbox and read them back after the calls.
 */
#include <gmock/gmock.h>

#include "commands/mods/installed_mods.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre, testing::IsEmpty, testing::SizeIs, testing::StartsWith,
    testing::UnorderedElementsAre;

// One entry is an object and the other an array whose values stand in the field order of ModInfo;
// both forms must be read.
constexpr char k_lock[] = R"({
  "loader": "fabric",
  "minecraftVersion": "1.19.4",
  "mods": [
    {
      "fileName": "fabric-api.jar",
      "name": "Fabric API 0.87",
      "projectId": "P7dR8mSH",
      "required": false,
      "side": "server_only",
      "version": "0.87.0"
    },
    ["Lib", "lib-id", "1.0", "lib.jar", "client_and_server", true]
  ]
})";

class InstalledMods : public testing::Test {
 protected:
  std::vector<std::string> names() {
    std::vector<std::string> names;
    for (const ModInfo& mod : must(list_installed_mods(server.id))) names.push_back(mod.name);
    return names;
  }
  Result<bool> remove(const std::string& name) { return remove_mod(app.state(), server.id, name); }

  // Members are built in this order and depend on it: the server comes from the sandbox, folder
  // from the server, and lock from folder.
  Sandbox sandbox;
  RecordingApp app;
  ServerInstance server = sandbox.add_server("alpha", "fabric");
  Path folder = server.path;
  Path lock = folder / "modpack-lock.json";
};

TEST_F(InstalledMods, AListInTheLockFileIsTheAnswerWhateverLiesInTheFolder) {
  sandbox.write(lock, k_lock);
  // This jar is in the folder but not in the lock, so it must not turn up in the list.
  sandbox.write(folder / "mods/by-hand.jar", "");
  const auto mods = must(list_installed_mods(server.id));
  ASSERT_THAT(mods, SizeIs(2));
  EXPECT_EQ(mods[0],
            (ModInfo{"Fabric API 0.87", "P7dR8mSH", "0.87.0", "fabric-api.jar", "server_only", false}));
  EXPECT_EQ(mods[1], (ModInfo{"Lib", "lib-id", "1.0", "lib.jar", "client_and_server", true}));
  EXPECT_EQ(
      to_compact_json(mods[1]),
      R"({"name":"Lib","projectId":"lib-id","version":"1.0","fileName":"lib.jar","side":"client_and_server",)"
      R"("required":true})");
}

TEST_F(InstalledMods, WithoutAListTheFolderIsListed) {
  EXPECT_THAT(must(list_installed_mods(server.id)), IsEmpty());
  // The listing matches the ending .jar in lower case and strips it repeatedly: a.jar.jar becomes
  // a, while Example.JAR and notes.txt add nothing.
  for (const char* name : {"Example.jar", "a.jar.jar", "Example.JAR", "notes.txt"}) {
    sandbox.write(folder / "mods" / name, "");
  }
  EXPECT_THAT(names(), UnorderedElementsAre("Example", "a"));
  const auto mods = must(list_installed_mods(server.id));
  EXPECT_EQ(mods[0].project_id, "local");
  EXPECT_EQ(mods[0].side, "unknown");

  // All three are valid JSON without a mods array, which counts as having no list rather than as
  // an error.
  for (const char* text : {R"({"loader": "fabric"})", R"({"mods": {}})", "[]"}) {
    sandbox.write(lock, text);
    EXPECT_THAT(names(), UnorderedElementsAre("Example", "a")) << text;
  }
}

TEST_F(InstalledMods, ABrokenLockFileOrEntryFailsTheList) {
  // The entry leaves out required, so the first use below fails on the absent field and the others
  // append their own ending.
  const std::string entry =
      R"("name": "n", "projectId": "p", "version": "v", "fileName": "f.jar", "side": "s")";
  const std::pair<std::string, std::string> cases[] = {
      {"{", "at line 1"},
      {R"({"mods": [{)" + entry + "}]}", "required"},
      {R"({"mods": [{)" + entry + R"(, "required": "yes"}]})", "boolean"},
      {R"({"mods": [{)" + entry + R"(, "required": true, "name": "again"}]})", "name"},
  };
  for (const auto& [text, mention] : cases) {
    sandbox.write(lock, text);
    EXPECT_THAT(error_of(list_installed_mods(server.id)), testing::HasSubstr(mention)) << text;
  }
  // An unknown field is ignored, unlike a repeated one.
  sandbox.write(lock, R"({"mods": [{)" + entry + R"(, "required": true, "extra": 1}]})");
  EXPECT_THAT(names(), ElementsAre("n"));
  EXPECT_EQ(error_of(list_installed_mods("nobody")), "서버를 찾을 수 없습니다.");
}

TEST_F(InstalledMods, RemovingCopiesTheFolderFirstAndForgetsTheLockedEntry) {
  sandbox.write(lock, k_lock);
  sandbox.write(folder / "mods/fabric-api.jar", "api");
  sandbox.write(folder / "mods/lib.jar", "lib");

  EXPECT_TRUE(must(remove("fabric-api.jar")));
  EXPECT_THAT(sandbox.files_in(folder / "mods"), ElementsAre("lib.jar"));
  EXPECT_THAT(names(), ElementsAre("Lib"));
  EXPECT_THAT(sandbox.read(lock), StartsWith("{\n  \"loader\": \"fabric\",\n  \"minecraftVersion\""));
  const auto backups = sandbox.files_in(folder / "backups/mods");
  // Both jars are in the copy, including the one that was then deleted, so the copy was made
  // before the deletion.
  ASSERT_THAT(backups, SizeIs(2));
  EXPECT_EQ(sandbox.read(folder / "backups/mods" / backups[0]), "api");

  // Twice within a second: a second folder, not a merge into the first.
  EXPECT_TRUE(must(remove("lib.jar")));
  // The first copy holds two jars and the second adds the remaining lib.jar, making three. A merge
  // would have left two.
  EXPECT_THAT(sandbox.files_in(folder / "backups/mods"), SizeIs(3));
  EXPECT_THAT(names(), IsEmpty());
}

TEST_F(InstalledMods, RemovingAMissingOrUpperCaseJarWorksAndBadNamesAreRefused) {
  sandbox.write(folder / "mods/Big.JAR", "");
  // Listing fails on a lock that does not parse, but removal must still work and leave its bytes
  // alone.
  sandbox.write(lock, "not JSON, left alone");
  EXPECT_TRUE(must(remove("Big.JAR")));
  // A jar that is already gone counts as removed.
  EXPECT_TRUE(must(remove("gone.jar")));
  EXPECT_EQ(sandbox.read(lock), "not JSON, left alone");
  EXPECT_THAT(sandbox.files_in(folder / "mods"), IsEmpty());

  EXPECT_EQ(error_of(remove("../x.jar")), "JAR 파일 이름이 안전하지 않습니다.");
  EXPECT_EQ(error_of(remove("x.txt")), "JAR 파일만 사용할 수 있습니다.");
  EXPECT_EQ(error_of(remove_mod(app.state(), "nobody", "x.jar")), "서버를 찾을 수 없습니다.");
}

TEST_F(InstalledMods, ARunningServerKeepsItsModsAndGetsNoBackup) {
  sandbox.write(folder / "mods/a.jar", "");
  // An entry under the server's id is enough to make it count as running; no process is needed.
  app.state().running_servers.lock()->try_emplace(server.id);
  EXPECT_EQ(error_of(remove("a.jar")), "서버 실행 중에는 모드를 삭제할 수 없습니다.");
  app.state().running_servers.lock()->clear();
  EXPECT_THAT(sandbox.files_in(folder / "mods"), ElementsAre("a.jar"));
  // The running check has to come before the copy, or a refused removal would leave a backup
  // behind.
  EXPECT_FALSE(path_exists(folder / "backups/mods"));
}

}  // namespace
}  // namespace emberkeep::test
