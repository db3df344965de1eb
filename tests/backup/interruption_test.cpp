#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>

#include "backup/backup_test.h"
#include "commands/backup/start_up_recovery.h"
#include "commands/backup/world_import.h"

namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;

/// The server folder without its backups and the console log, where the start-up tells what it put back.
TreeContent server_items(const BackupTest& test) {
  TreeContent tree = tree_content(test.server_path());
  std::erase_if(tree, [](const auto& entry) {
    return entry.first.starts_with("backups") || entry.first == "logs/emberkeep-console.log";
  });
  return tree;
}

class Interruption : public BackupTest, public testing::WithParamInterface<BackupsPlace> {};

#ifndef _WIN32  // fork
TEST_F(Interruption, ABackupKilledAtAnyCallIsAfterTheNextStartListedWholeOrNotAtAll) {
  for (const char* kind : {"world", "full", "plugins"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(server_path());
    add_full_server();
    size_t call_count = 0;
    {
      const SystemCallHook hook([&](std::string_view) { return ++call_count > 0; });
      const BackupInfo whole = backup(kind);
      fs::remove_all(whole.path);
    }
    const TreeContent expected = tree_content(server_path());
    ASSERT_GE(call_count, 4);  // copies, a flush and the rename at least
    for (size_t k = 0; k < call_count; ++k) {
      SCOPED_TRACE("killed before call " + std::to_string(k));
      fs::remove_all(server_path("backups"));
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        size_t count = 0;
        before_system_call = [&](std::string_view) { return count++ < k || std::raise(SIGKILL) == 0; };
        std::ignore = create_backup(app.state(), "alpha", kind, false);
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status));

      // Before the next start the half backup is hidden from the listing already; the start removes it.
      const auto listed_before = must(list_backups("alpha"));
      recover_backups_at_start_up(server_path());
      const auto listed = must(list_backups("alpha"));
      EXPECT_EQ(listed, listed_before);
      ASSERT_LE(listed.size(), 1);
      for (const std::string& file : files("backups")) EXPECT_FALSE(file.contains("/.")) << file;
      if (!listed.empty()) {
        const TreeContent copy = tree_content(listed[0].path);
        const BackupInfo fresh = backup(kind);
        EXPECT_EQ(copy, tree_content(fresh.path));
        fs::remove_all(fresh.path);
      }
      if (HasFailure()) return;
    }
  }
}
#endif

#ifndef _WIN32  // fork
TEST_P(Interruption, AWorldImportKilledAtAnyCallIsAfterTheNextStartUndoneOrCompleteWithNothingLeftBehind) {
  if (!use_backups_place(GetParam())) GTEST_SKIP() << k_no_other_disk;
  add_full_server();
  place_backups();
  sandbox.write("save/level.dat", "imported");
  sandbox.write("save/region/r.0.0.mca", std::string(300, 's'));
  sandbox.write("save_nether/level.dat", "imported nether");
  const TreeContent before = server_items(*this);
  size_t call_count = 0;
  TreeContent imported;
  {
    const SystemCallHook hook([&](std::string_view) { return ++call_count > 0; });
    must(import_world(app.state(), "alpha", sandbox.path("save").string()));
    imported = server_items(*this);
  }
  ASSERT_NE(imported, before);
  for (size_t k = 0; k < call_count; ++k) {
    SCOPED_TRACE("killed before call " + std::to_string(k));
    fs::remove_all(server_path());
    add_full_server();
    place_backups();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      size_t count = 0;
      before_system_call = [&](std::string_view) { return count++ < k || std::raise(SIGKILL) == 0; };
      std::ignore = import_world(app.state(), "alpha", sandbox.path("save").string());
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    recover_backups_at_start_up(server_path());
    const TreeContent after = server_items(*this);
    const Texts backups = files("backups/worlds");
    if (after == imported) {
      // The old world is whole in its backup.
      ASSERT_FALSE(backups.empty());
      const std::string backup = Path(backups[0]).begin()->string();
      EXPECT_EQ(item_content(tree_content(server_path("backups/worlds") / backup), "world"),
                item_content(before, "world"));
    } else {
      EXPECT_EQ(after, before);
      EXPECT_THAT(backups, IsEmpty());
    }
    EXPECT_THAT(hidden_entries(), IsEmpty());
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(BackupsFolder, Interruption,
                         testing::Values(BackupsPlace::InTheServerFolder, BackupsPlace::LinkedToAnotherDisk),
                         backups_place_name);
#endif

TEST_F(Interruption, HalfWrittenBackupsAreNeitherListedNorRestoredAndGoAtTheNextStart) {
  add_full_server();
  write("backups/worlds/.emberkeep-partial-world-20250101-120000/level.dat", "half");
  write("backups/jars/.emberkeep-partial-20250101-120000-server.jar", "half");
  EXPECT_THAT(must(list_backups("alpha")), IsEmpty());
  EXPECT_EQ(restore(".emberkeep-partial-world-20250101-120000"), "백업을 찾을 수 없습니다.");
  EXPECT_EQ(read("world/level.dat"), "overworld");

  recover_backups_at_start_up(server_path());
  EXPECT_THAT(files("backups"), IsEmpty());
}

TEST_F(Interruption, AFullDiskNamesTheBackupThatFailed) {
  add_full_server();
  const SystemCallHook hook(
      [](std::string_view call) { return call != "copy_file_range" && call != "write"; });
  EXPECT_EQ(error_of(create_backup(app.state(), "alpha", "world", false)),
            "백업을 만들지 못했습니다: Input/output error (os error 5)");
  EXPECT_EQ(error_of(create_backup(app.state(), "alpha", "mods", false)),
            "백업을 만들지 못했습니다: Input/output error (os error 5)");
  EXPECT_THAT(files("backups"), IsEmpty());
}

/// A restore of the world stopped after the world went aside and the new one was half copied: the start puts
/// the old world back; one whose safety copy was whole already is finished instead.
TEST_F(Interruption, ThePlantedJournalOfAnInterruptedRestoreIsUndoneOrFinishedAtTheNextStart) {
  add_full_server();
  const TreeContent before = server_items(*this);
  const Path pre_restore = server_path("backups/pre-restore");
  fs::create_directories(pre_restore / ".emberkeep-partial-full-pre-restore-1");
  fs::rename(server_path("world"), pre_restore / ".emberkeep-partial-full-pre-restore-1/world");
  sandbox.write(pre_restore / ".emberkeep-partial-full-pre-restore-1/restore-manifest.json", "[\"world\"]");
  write(".folder-1-restore/level.dat", "half of the backup");
  const char* journal =
      "{\"change\":\"restore\",\"items\":[\"world\",\"world_the_end\"],\"existed\":[\"world\"]}";
  sandbox.write(pre_restore / ".emberkeep-journal-full-pre-restore-1.json", journal);
  write("world_the_end/level.dat", "no part of the server before");
  // A second one whose safety copy is whole: only its journal was left.
  fs::create_directories(pre_restore / "full-pre-restore-2");
  sandbox.write(pre_restore / ".emberkeep-journal-full-pre-restore-2.json",
                "{\"change\":\"restore\",\"items\":[],\"existed\":[]}");
  fs::remove_all(server_path("world_the_end"));
  write("world_the_end/level.dat", "restored end");

  recover_backups_at_start_up(server_path());
  TreeContent expected = before;
  std::erase_if(expected, [](const auto& entry) { return entry.first.starts_with("world_the_end"); });
  EXPECT_EQ(server_items(*this), expected);
  EXPECT_EQ(safety_copies(), Texts{"full-pre-restore-2"});
  EXPECT_EQ(read("logs/emberkeep-console.log"),
            "Emberkeep: 지난 복원이 중단되어 복원 전 상태로 되돌렸습니다.\n"
            "Emberkeep: 중단된 지난 복원을 마쳤습니다.\n");
}

/// With the backups on another disk, a restore's moved items wait in the server folder beside its journal. A
/// start whose undo fails keeps them, and the journal, for the next; a folder of moved items that no journal
/// names is a leftover.
TEST_F(Interruption, MovedItemsWaitingInTheServerFolderStayWhileTheirJournalDoes) {
  add_full_server();
  const TreeContent before = server_items(*this);
  const Path aside = server_path(".emberkeep-aside-full-pre-restore-1");
  fs::create_directories(aside);
  fs::rename(server_path("world"), aside / "world");
  sandbox.write(aside / "restore-manifest.json", "[\"world\"]");
  write("world/level.dat", "restored");
  write(".emberkeep-journal-full-pre-restore-1.json",
        "{\"change\":\"restore\",\"items\":[\"world\"],\"existed\":[\"world\"]}");
  write(".emberkeep-aside-full-pre-restore-2/world/level.dat", "a copy whose backup was made whole");
  const TreeContent waiting = tree_content(aside);
  {
    const SystemCallHook hook([](std::string_view call) { return call != "rename"; });
    recover_backups_at_start_up(server_path());
  }
  EXPECT_EQ(tree_content(aside), waiting);
  EXPECT_THAT(hidden_entries(), ElementsAre(".emberkeep-aside-full-pre-restore-1",
                                            ".emberkeep-journal-full-pre-restore-1.json"));
  EXPECT_THAT(read("logs/emberkeep-console.log"),
              StartsWith("Emberkeep: 지난 복원이 중단되었고 복원 전 상태로 되돌리지 못했습니다: "));

  recover_backups_at_start_up(server_path());
  EXPECT_EQ(server_items(*this), before);
  EXPECT_THAT(hidden_entries(), IsEmpty());
}

TEST_F(Interruption, AFullRestoreTakesTheWorldsTheBackupWasMadeWith) {
  // Made without server.properties, so with the world "world"; restored after level-name became survival.
  add_full_server("");
  const std::string id = backup("full").id;
  write("server.properties", "level-name=survival\n");
  write("survival/level.dat", "survival");
  write("world/level.dat", "played since");

  EXPECT_EQ(restore(id), "(no error)");
  EXPECT_EQ(read("world/level.dat"), "overworld");
  EXPECT_FALSE(exists("server.properties"));
  EXPECT_EQ(read("survival/level.dat"), "survival");  // none of the backup's worlds
}

}  // namespace
}  // namespace emberkeep::test
