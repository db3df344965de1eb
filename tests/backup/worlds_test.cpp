/*
 * Drives the listing, import, refusal, rollback and inspection of world folders against a
 * sandboxed server registered as "alpha". A typical test fills the server folder, builds a source
 * world elsewhere in the sandbox, runs the import, and then compares snapshots from tree_content,
 * so an unexpected extra or missing file fails it as surely as wrong bytes do. Import moves the
 * old worlds into a folder under backups/worlds, and that folder is what restore and start-up
 * recovery work from. Failures are provoked through a hook that makes chosen rename calls fail.
 * User-facing messages are compared as literal Korean text, so rewording one means changing it
 * here too.
 */
#include "backup/backup_test.h"
#include "commands/backup/commands.h"
#include "commands/backup/start_up_recovery.h"
#include "commands/backup/world_import.h"
#include "commands/backup/world_list.h"
#include "commands/models/server_change.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/registry.h"

namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;

// Adds a ready-made source world and a shortcut to the import on top of the shared backup fixture.
// Both helpers depend on the fixture's sandbox, so what they write stays apart from the server
// folder unless a test puts it there.
class Worlds : public BackupTest {
 public:
  /// A single-player save with both dimensions inside, beside other saves.
  Path write_save(const std::string& name = "My World") {
    const Path save = sandbox.path("saves/" + name);
    sandbox.write(save / "level.dat", "save");
    sandbox.write(save / "region/r.0.0.mca", "save region");
    sandbox.write(save / "DIM-1/region/r.0.0.mca", "save nether");
    sandbox.write(save / "DIM1/region/r.0.0.mca", "save end");
    // The lock belongs to whoever has the save open. It is here so that the import tests can show
    // it being left out of the copy while the source keeps its own.
    sandbox.write(save / "session.lock", "lock");
    sandbox.write(save / "playerdata/a.dat", "");
    sandbox.write(save / "playerdata/b.dat", "");
    // Three files in playerdata but two players: the inspection test expects a count of 2, so the
    // "_old" copy must not be counted.
    sandbox.write(save / "playerdata/b.dat_old", "");
    return save;
  }

  // Hands the path over exactly as given, without making it absolute, because the refusal tests
  // need relative paths to reach import_world unchanged. The Result is returned unopened so that a
  // caller can pass it to must or to error_of.
  Result<WorldImportResult> import(const Path& source) {
    return import_world(app.state(), "alpha", source.string());
  }
};

TEST_F(Worlds, ListsWorldFoldersByNameWithTheirDimension) {
  sandbox.add_server();
  // Pins the local zone, since modified_at is written in local time. Midnight UTC on 15 March 2025
  // becomes 09:00 with a +09:00 offset, whatever zone the test machine uses.
  ScopedVariable zone("TZ", "Asia/Seoul");
  for (const char* world : {"world_the_end", "world", "world_nether", "world2"}) {
    fs::create_directories(server_path(world));
  }
  // A level.dat deeper down is no bar: "world" is listed by its name, as the empty "world2" is.
  // "World" has neither the lower-case name nor a level.dat and must stay out of the list.
  write("world/DIM-1/level.dat", "");
  write("World/readme", "");
  write("survival/level.dat", "survival");
  // The dimension is read from the name with case respected: "legend" ends in "end" and is
  // expected as the End, while "Nether" with a capital N is expected as the overworld.
  write("legend/level.dat", "");
  write("Nether/level.dat", "");
  write("plugins/x.jar", "");
  // Starts with "world" but is a file, so it must not appear as a row.
  write("world_file", "a file");
  sandbox.set_modified_time(server_path("survival"), std::chrono::sys_days(std::chrono::year(2025) / 3 / 15));

  Texts rows;
  for (const WorldInfo& world : must(list_worlds("alpha"))) {
    rows.push_back(world.name + " " + world.dimension + " " + std::to_string(world.size_bytes));
    EXPECT_EQ(world.path, server_path(world.name).string());
    EXPECT_TRUE(world.modified_at.has_value());
    if (world.name == "survival") {
      EXPECT_EQ(world.modified_at, "2025-03-15T09:00:00+09:00");
    }
  }
  // The order is by byte value, not by alphabet: capital N comes before every lower-case letter,
  // and '2' sorts before '_', which puts world2 ahead of world_nether. The 8 for survival is the
  // length of the text written to its level.dat.
  EXPECT_THAT(rows,
              ElementsAre("Nether 오버월드 0", "legend 엔드 0", "survival 오버월드 8", "world 오버월드 0",
                          "world2 오버월드 0", "world_nether 네더 0", "world_the_end 엔드 0"));

  // The server is still registered but its folder is gone. That gives an empty list, whereas an
  // unknown server id is an error.
  fs::remove_all(server_path());
  EXPECT_THAT(must(list_worlds("alpha")), IsEmpty());
  EXPECT_EQ(error_of(list_worlds("nobody")), "서버를 찾을 수 없습니다.");
}

TEST_F(Worlds, ImportsASaveWithItsDimensionsInsideAndKeepsTheOldWorld) {
  add_full_server();
  const TreeContent old_world = tree_content(server_path("world"));
  const Path save = write_save();

  const WorldImportResult result = must(import(save));
  EXPECT_EQ(result.world_name, "world");
  EXPECT_THAT(result.imported_dimensions, ElementsAre("오버월드", "네더", "엔드"));
  EXPECT_EQ(result.size_bytes, path_size_bytes(save));
  EXPECT_EQ(result.message, "기존 월드를 백업하고 선택한 월드로 교체했습니다.");
  ASSERT_TRUE(result.backup_path.has_value());
  EXPECT_THAT(*result.backup_path, StartsWith(server_path("backups/worlds/import-").string()));

  // The new world must equal the source file for file, apart from the lock.
  TreeContent expected = tree_content(save);
  expected.erase("session.lock");
  EXPECT_EQ(tree_content(server_path("world")), expected);
  // The save carries its dimensions inside, so the old sibling folders must go as well. Left in
  // place, they would mix the previous nether and end with the new overworld.
  EXPECT_FALSE(exists("world_nether"));
  EXPECT_FALSE(exists("world_the_end"));
  EXPECT_EQ(tree_content(Path(*result.backup_path) / "world"), old_world);
  EXPECT_EQ(read(Path(*result.backup_path) / "world_nether/level.dat"), "nether");
  EXPECT_EQ(read(Path(*result.backup_path) / "world_the_end/level.dat"), "end");
  // Looks at the top level of the server folder, where a forgotten staging folder or journal would
  // show up by its prefix.
  for (const auto& entry : fs::directory_iterator(server_path())) {
    EXPECT_THAT(entry.path().filename().string(), testing::Not(StartsWith(".emberkeep")));
  }
  EXPECT_EQ(sandbox.read(save / "session.lock"), "lock");  // the source stays as it was

  // The import backup restores as the world it replaced.
  const std::string id = Path(*result.backup_path).filename().string();
  // An import backup is addressed by its folder name, like other backups, and restoring it brings
  // the sibling folders back too.
  EXPECT_EQ(restore(id), "(no error)");
  EXPECT_EQ(tree_content(server_path("world")), old_world);
  EXPECT_EQ(read("world_nether/level.dat"), "nether");
}

TEST_F(Worlds, ImportsAServerWorldWithItsSiblingsUnderTheLevelName) {
  // An empty level-name counts as "world", so that is the name the imported folders take.
  add_full_server("level-name=\n");
  sandbox.write("elsewhere/survival/level.dat", "s");
  // Siblings are found by the source's own name and renamed to the server's: survival_nether
  // arrives as world_nether.
  sandbox.write("elsewhere/survival_nether/DIM-1/x", "sn");
  sandbox.write("elsewhere/survival_the_end/DIM1/x", "se");
  sandbox.write("elsewhere/survival_the_end/session.lock", "lock");

  const WorldImportResult result = must(import(sandbox.path("elsewhere/survival")));
  EXPECT_EQ(result.world_name, "world");
  EXPECT_THAT(result.imported_dimensions, ElementsAre("오버월드", "네더", "엔드"));
  EXPECT_EQ(read("world/level.dat"), "s");
  EXPECT_EQ(read("world_nether/DIM-1/x"), "sn");
  // The lock is dropped from a sibling folder too, not just from the main world.
  EXPECT_EQ(files("world_the_end"), Texts{"DIM1/x"});
}

TEST_F(Worlds, ImportsWithoutNetherOrOldWorld) {
  add_full_server("motd=x\n");
  sandbox.write("plain/level.dat", "plain");
  const WorldImportResult replaced = must(import(sandbox.path("plain")));
  EXPECT_THAT(replaced.imported_dimensions, ElementsAre("오버월드"));
  // The source has no nether, yet the old one is still moved to the backup. Keeping it would pair
  // the new overworld with a nether from another world.
  EXPECT_FALSE(exists("world_nether"));
  EXPECT_EQ(read(Path(*replaced.backup_path) / "world_nether/level.dat"), "nether");

  // With all three folders gone there is nothing to save, so no backup folder may be made, no path
  // is returned and the message leaves out the backup.
  for (const char* world : {"world", "world_nether", "world_the_end"}) fs::remove_all(server_path(world));
  const Texts backups_before = files("backups");
  const WorldImportResult fresh = must(import(sandbox.path("plain")));
  EXPECT_EQ(fresh.backup_path, std::nullopt);
  EXPECT_EQ(fresh.message, "선택한 월드를 서버에 적용했습니다.");
  EXPECT_EQ(read("world/level.dat"), "plain");
  EXPECT_EQ(files("backups"), backups_before);
}

TEST_F(Worlds, OnlyAStoppedOrCrashedServerImports) {
  add_full_server();
  sandbox.write("plain/level.dat", "plain");
  const std::string refusal = "서버를 완전히 종료한 뒤 월드를 변경할 수 있습니다.";
  must(store_server_status("alpha", "stopping"));
  EXPECT_EQ(error_of(import(sandbox.path("plain"))), refusal);
  must(store_server_status("alpha", "error"));
  // A stored status of "error" would allow the import by itself. A process still recorded as
  // running must override it.
  mark_running();
  EXPECT_EQ(error_of(import(sandbox.path("plain"))), refusal);
  app.state().running_servers.lock()->clear();
  {
    // The claim is held until the end of this block. The running list is already empty, so the
    // refusal here can come only from the claim, and the import succeeds once it is released.
    const ServerChangeClaim claim =
        must(claim_server_for_change(app.state(), "alpha", "running", k_replacing_files));
    EXPECT_EQ(error_of(import(sandbox.path("plain"))), k_server_busy);
  }
  EXPECT_EQ(read("world/level.dat"), "overworld");
  EXPECT_EQ(error_of(import(sandbox.path("plain"))), "(no error)");
  EXPECT_EQ(error_of(import_world(app.state(), "nobody", sandbox.path("plain").string())),
            "서버를 찾을 수 없습니다.");
}

TEST_F(Worlds, RefusesBeforeStaging) {
  add_full_server();
  sandbox.write("plain/level.dat", "plain");
  // A valid world, so the rows that use it are refused for its place or for the level-name, not
  // for a lacking level.dat.
  write("old-world/level.dat", "inside the server folder");
  sandbox.write("servers/level.dat", "a world around the server folder");
  fs::create_directories(sandbox.path("not-a-world"));
  fs::create_symlink(server_path("world_nether"), sandbox.path("plain_nether"));
  sandbox.write("typed/level.dat", "a world in the working folder");
  sandbox.write("worlds/good/level.dat", "a world in the working folder");
  const std::string unsafe = "server.properties의 level-name 값이 안전하지 않습니다.";
  const std::string apart =
      "서버 폴더 안에 있거나 서버 폴더를 담고 있는 폴더는 가져올 수 없습니다. 다른 월드를 선택하세요.";

  // Each row sets server.properties, tries one source and expects one message. The rows with an
  // unsafe level-name reuse old-world, which a good level-name refuses for its location, so they
  // also fix the order: the level-name is judged before the source.
  const std::vector<std::tuple<std::string, Path, std::string>> refusals = {
      {"level-name=world", server_path("world"),
       "현재 서버가 사용 중인 월드와 같은 폴더입니다. 다른 월드를 선택하세요."},
      {"level-name=world", server_path("world_nether"),
       "현재 서버가 사용 중인 월드와 같은 폴더입니다. 다른 월드를 선택하세요."},
      {"level-name=world", server_path("old-world"), apart},
      {"level-name=world", sandbox.path("servers"), apart},
      {"level-name=world", sandbox.path("plain"), apart},  // its nether is a link into the server
      {"level-name=world", sandbox.path("missing"), "선택한 월드 폴더를 찾을 수 없습니다."},
      // Not whole: the sandbox is the working folder, where "typed" is a world.
      {"level-name=world", Path("typed"), "월드 폴더는 /로 시작하는 전체 경로로 입력하세요: typed"},
      {"level-name=world", Path("worlds/good"),
       "월드 폴더는 /로 시작하는 전체 경로로 입력하세요: worlds/good"},
      {"level-name=world", sandbox.path("not-a-world"),
       "Minecraft 월드 폴더가 아닙니다. level.dat 파일이 들어 있는 폴더를 선택하세요."},
      {"level-name=../other", server_path("old-world"), unsafe},
      {"level-name=C:world", server_path("old-world"), unsafe},
      {"level-name=/root", server_path("old-world"), unsafe},
      {"level-name=backups", server_path("old-world"), unsafe},
      {"level-name=mods", server_path("old-world"), unsafe},
      {"level-name=.emberkeep-world-import-20250101-000000", server_path("old-world"), unsafe},
      {"level-name=.world", server_path("old-world"),
       "'.'으로 시작하는 월드 이름(.world)은 복원하거나 가져올 수 없습니다."},
  };
  // Taken after all the setup writes, so that any difference at the end was caused by a refused
  // import.
  const TreeContent before = tree_content(server_path());
  for (const auto& [properties, source, refusal] : refusals) {
    SCOPED_TRACE(properties + " " + source.string());
    write("server.properties", properties + "\n");
    EXPECT_EQ(error_of(import(source)), refusal);
  }
  // The loop overwrote this file, so its first content has to return before the trees can be
  // compared.
  write("server.properties", "level-name=world\n");
  EXPECT_EQ(tree_content(server_path()), before);
}

#ifdef _WIN32
// On Windows a whole path starts with a drive letter: one from the root of the current drive is not whole.
TEST_F(Worlds, AWorldPathThatIsNotWholeIsRefusedInTheWordsOfWindows) {
  add_full_server();
  sandbox.write("worlds/good/level.dat", "a world in the working folder");
  // "C:worlds" has a drive letter but no separator after it, which Windows reads as relative to
  // the current folder of that drive. The typed text must come back in the message unchanged.
  for (const std::string typed : {"worlds\\good", "\\worlds\\good", "C:worlds\\good", "/worlds/good"}) {
    EXPECT_EQ(error_of(import(Path(typed))),
              "월드 폴더는 D:\\처럼 드라이브 문자로 시작하는 전체 경로로 입력하세요: " + typed);
  }
}
#endif

TEST_F(Worlds, AFailedSwapPutsTheOldWorldBack) {
  add_full_server();
  sandbox.write("plain/level.dat", "plain");
  const TreeContent before = tree_content(server_path());
  {
    // Renamed: the journal, then the three old world folders aside, then the first new one into place.
    size_t renames = 0;
    // Returning false makes the call fail. Counting starts at 0 and other calls are not counted,
    // so only the fifth rename fails and the renames that undo the swap go through.
    const SystemCallHook hook([&](std::string_view call) { return call != "rename" || renames++ != 4; });
    EXPECT_EQ(
        error_of(import(sandbox.path("plain"))),
        "새 월드를 적용하지 못했습니다: Input/output error (os error 5)\n기존 월드는 자동으로 복원했습니다.");
  }
  TreeContent after = tree_content(server_path());
  // The backups folder is left out because this check is about the live files.
  std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("backups"); });
  EXPECT_EQ(after, before);

  // A disk that fails from the first new folder on: the backup holding the old world is named, and whole; the
  // next start puts it back and leaves nothing hidden behind.
  fs::remove_all(server_path("backups/worlds"));
  std::string answer;
  {
    size_t renames = 0;
    // Here the first four renames succeed and every later one fails, so the attempt to put the old
    // folders back fails as well.
    const SystemCallHook hook([&](std::string_view call) { return call != "rename" || renames++ < 4; });
    answer = error_of(import(sandbox.path("plain")));
  }
  EXPECT_THAT(
      answer,
      StartsWith(
          "새 월드를 적용하지 못했습니다: Input/output error (os error 5)\n자동 복원에도 실패했습니다: "));
  // Searches from the end, because the cause of the failed restore comes before the location and
  // the path runs to the end of the text.
  const size_t at = answer.rfind("\n백업 위치: ");
  ASSERT_NE(at, std::string::npos);
  const Path backup = answer.substr(at + std::string_view("\n백업 위치: ").size());
  EXPECT_EQ(backup.parent_path(), server_path("backups/worlds"));
  TreeContent old_world;
  // Rebuilds what the backup should hold from the snapshot taken before the first attempt: the
  // three world folders and nothing else.
  for (const char* world : {"world", "world_nether", "world_the_end"}) {
    for (const auto& entry : item_content(before, world)) old_world.insert(entry);
  }
  EXPECT_EQ(tree_content(backup), old_world);

  // Runs after the hook has gone out of scope, so its renames work again, as on a restart with a
  // healthy disk.
  recover_backups_at_start_up(server_path());
  after = tree_content(server_path());
  EXPECT_THAT(files("backups/worlds"), IsEmpty());
  // Recovery reports itself in the console log, so that file is new by design and is checked
  // separately below.
  std::erase_if(after, [](const auto& entry) {
    return entry.first.starts_with("backups") || entry.first == "logs/emberkeep-console.log";
  });
  EXPECT_EQ(after, before);
  EXPECT_THAT(read("logs/emberkeep-console.log"),
              HasSubstr("Emberkeep: 지난 월드 가져오기가 중단되어 가져오기 전 상태로 되돌렸습니다.\n"));
}

TEST_F(Worlds, ThePickerDescribesAWorldAndAnswersNullWithoutADesktop) {
  const Path save = write_save();
  const WorldFolderCandidate candidate = must(inspect_world_folder(save));
  EXPECT_EQ(candidate.source_path, save.string());
  EXPECT_EQ(candidate.name, "My World");
  EXPECT_TRUE(candidate.has_nether);
  EXPECT_TRUE(candidate.has_end);
  EXPECT_EQ(candidate.player_data_count, 2);
  EXPECT_EQ(candidate.size_bytes, path_size_bytes(save));

  sandbox.write("elsewhere/survival/level.dat", "s");
  // A sibling has to be a directory to count as a dimension. The empty survival_nether folder made
  // further down is enough.
  sandbox.write("elsewhere/survival_the_end", "a file is no end folder");
  const WorldFolderCandidate plain = must(inspect_world_folder(sandbox.path("elsewhere/survival")));
  EXPECT_FALSE(plain.has_nether);
  EXPECT_FALSE(plain.has_end);
  EXPECT_EQ(plain.player_data_count, 0);
  fs::create_directories(sandbox.path("elsewhere/survival_nether"));
  EXPECT_TRUE(must(inspect_world_folder(sandbox.path("elsewhere/survival"))).has_nether);
  // The folder holds a world but has no level.dat of its own, and the inspection does not search
  // below it.
  EXPECT_EQ(error_of(inspect_world_folder(sandbox.path("elsewhere"))),
            "Minecraft 월드 폴더가 아닙니다. level.dat 파일이 들어 있는 폴더를 선택하세요.");

  // Without a desktop there is no dialog to show. The command then answers JSON null and not an
  // error.
  EXPECT_EQ(must(app.call(backup_commands(), "select_world_folder")), "null");
}

}  // namespace
}  // namespace emberkeep::test
