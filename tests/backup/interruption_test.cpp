#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstdio>
#include <sstream>

#include "backup/backup_test.h"
#include "commands/backup/start_up_recovery.h"
#include "commands/backup/world_import.h"
#include "platform/utf8_path.h"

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

/// The lines of the console log, where the start tells what it did.
Texts console_lines(const BackupTest& test) {
  Texts lines;
  if (!test.exists("logs/emberkeep-console.log")) return lines;
  std::istringstream log(test.read("logs/emberkeep-console.log"));
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

/// A restore stopped with the new world half copied, whose undo fails at two starts: the safety copy stays
/// whole for each start to try again, and the start after the fault puts the world back.
TEST_F(Interruption, AnUndoThatFailsKeepsTheSafetyCopyAndEveryStartTriesAgainUntilItSucceeds) {
  for (const char* failing : {"rmdir", "rename"}) {
    SCOPED_TRACE(failing);
    fs::remove_all(server_path());
    add_full_server();
#ifndef _WIN32  // links in the safety copy go back as links
    fs::create_directory_symlink("/", server_path("world/disk"));
#endif
    const TreeContent before = server_items(*this);
    const Path safety = server_path("backups/pre-restore/.emberkeep-partial-full-pre-restore-123");
    fs::create_directories(safety);
    fs::rename(server_path("world"), safety / "world");
    write("world/level.dat", "half of the backup");
    write("world/region/r.0.0.mca", "half");
    sandbox.write(safety.parent_path() / ".emberkeep-journal-full-pre-restore-123.json",
                  R"({"change":"restore","items":["world"],"existed":["world"]})");
    const TreeContent kept = tree_content(safety);

    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      const SystemCallHook hook([&](std::string_view call) { return call != failing; });
      recover_backups_at_start_up(server_path());
      EXPECT_EQ(tree_content(safety), kept);
    }
    recover_backups_at_start_up(server_path());
    EXPECT_EQ(server_items(*this), before);
    EXPECT_THAT(files("backups"), IsEmpty());
    const auto not_undone =
        testing::AllOf(StartsWith("Emberkeep: 지난 복원이 중단되었고 복원 전 상태로 되돌리지 못했습니다: "),
                       testing::EndsWith(" (" + utf8_of_path(safety) + ")"));
    EXPECT_THAT(
        console_lines(*this),
        ElementsAre(not_undone, not_undone, "Emberkeep: 지난 복원이 중단되어 복원 전 상태로 되돌렸습니다."));
    if (HasFailure()) return;
  }
}

/// Journals that the start cannot take for its own: it acts on none of them, leaves each with all that it
/// names, the server and what lies outside as they were, and tells the user.
TEST_F(Interruption, AJournalThatIsNotTheServersOwnIsLeftWithAllItNamesAndTheUserIsTold) {
  constexpr char k_journal[] = ".emberkeep-journal-full-pre-restore-9.json";
  constexpr char k_safety[] = ".emberkeep-partial-full-pre-restore-9";
  constexpr char k_aside[] = ".emberkeep-aside-full-pre-restore-9";
  constexpr char k_import_journal[] = ".emberkeep-journal-import-9.json";
  const std::string restore = R"({"change":"restore","items":["world","mods"],"existed":["world","mods"]})";
  // Beside the server folder, so that "../outside" names it.
  const Path outside = server_path().parent_path() / "outside";
  const auto fill = [&](const Path& folder) {
    sandbox.write(folder / "world/level.dat", "kept world");
    sandbox.write(folder / "mods/kept.jar", "kept mod");
  };
  // Each plants a journal in the folder given, its backup's folder, with what it needs, or beside the
  // server's items (`in_server_folder`), as a change does while the backups lie on another disk.
  struct Case {
    const char* name;
    bool makes_links;
    std::function<void(const Path& folder)> plant;
    bool in_server_folder = false;
    /// Whether the journal is `k_import_journal`, told as a world import's.
    bool import = false;
  };
  const Case cases[] = {
      {"a safety copy that is a link to a folder outside", true,
       [&](const Path& folder) {
         sandbox.write(folder / k_journal, restore);
         fs::create_directory_symlink(outside, folder / k_safety);
       }},
      {"a backups/pre-restore that is a link to a folder outside", true,
       [&](const Path& folder) {
         sandbox.write(outside / k_journal, restore);
         fill(outside / k_safety);
         // Nor is what looks like a half-written backup there swept away.
         sandbox.write(outside / ".emberkeep-partial-world-1/level.dat", "not the server's");
         fs::remove(folder);
         fs::create_directory_symlink(outside, folder);
       }},
      {"an item out of the server folder", false,
       [&](const Path& folder) {
         sandbox.write(folder / k_journal, R"({"change":"restore","items":["../outside"],"existed":[]})");
         fs::create_directories(folder / k_safety);
       }},
      {"an item that is the backups in another case", false,
       [&](const Path& folder) {
         sandbox.write(folder / k_journal, R"({"change":"restore","items":["Backups"],"existed":[]})");
         fs::create_directories(folder / k_safety);
       }},
      {"a journal larger than a change writes", false,
       [&](const Path& folder) {
         sandbox.write(folder / k_journal, restore + std::string(70'000, ' '));
         fill(folder / k_safety);
       }},
      {"a journal cut off", false,
       [&](const Path& folder) {
         sandbox.write(folder / k_journal, restore.substr(0, 30));
         fill(folder / k_safety);
       }},
      {"an import's journal cut off beside its moved items", false,
       [&](const Path&) {
         write(k_import_journal, R"({"change":"import","items":["world"],)");
         fill(server_path(".emberkeep-aside-import-9"));
       },
       true, true},
      {"moved items beside the server's that are a link to a folder outside", true,
       [&](const Path& folder) {
         write(k_journal, restore);
         fs::create_directory_symlink(outside, server_path(k_aside));
         // The backup's hidden name stays reserved while the journal is there.
         sandbox.write(folder / k_safety / "world/level.dat", "half copied");
       },
       true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
#ifdef _WIN32
    if (test.makes_links) continue;
#endif
    fs::remove_all(server_path());
    fs::remove_all(outside);
    add_full_server();
    sandbox.write(outside / "world/level.dat", "outside world");
    sandbox.write(outside / "mods/outside.jar", "outside mod");
    fs::create_directories(server_path("backups/pre-restore"));
    test.plant(server_path("backups/pre-restore"));
    const auto everything = [&] {
      TreeContent tree = tree_content(server_path().parent_path());
      tree.erase("alpha/logs/emberkeep-console.log");
      return tree;
    };
    const TreeContent before = everything();

    recover_backups_at_start_up(server_path());
    EXPECT_EQ(everything(), before);
    EXPECT_THAT(
        console_lines(*this),
        ElementsAre(StartsWith(
            std::string(test.import ? "Emberkeep: 월드 가져오기 기록을 믿을 수 없어 그대로 두었습니다: "
                                    : "Emberkeep: 복원 기록을 믿을 수 없어 그대로 두었습니다: ") +
            utf8_of_path(server_path(test.in_server_folder ? "" : "backups/pre-restore") /
                         (test.import ? k_import_journal : k_journal)) +
            " (")));
    if (HasFailure()) return;
  }
}

#ifndef _WIN32  // links
/// Where the folder of `backups` that keeps a change's backup is a link, the change's moved items wait in the
/// server folder. A change stopped after it moved some puts them back at the next start, as what it brought
/// in are copies, but leaves all that lies behind the link, and takes no backup there for whole.
TEST_F(Interruption, MovedItemsOfAServerWhoseBackupFolderIsALinkGoBackAndWhatTheLinkLeadsToStays) {
  const struct {
    const char* folder;
    const char* backup;
    const char* journal;
    Texts moved;
    const char* told;
  } cases[] = {
      {"worlds",
       "import-9",
       R"({"change":"import","items":["world","world_nether","world_the_end"],)"
       R"("existed":["world","world_nether","world_the_end"]})",
       {"world"},
       "지난 월드 가져오기가 중단되어 가져오기 전 상태로 되돌렸습니다."},
      {"pre-restore",
       "full-pre-restore-9",
       R"({"change":"restore","items":["mods","world"],"existed":["mods","world"]})",
       {"mods", "world"},
       "지난 복원이 중단되어 복원 전 상태로 되돌렸습니다."},
  };
  const Path outside = server_path().parent_path() / "outside";
  for (const auto& test : cases) {
    SCOPED_TRACE(test.backup);
    fs::remove_all(server_path());
    fs::remove_all(outside);
    add_full_server();
    const TreeContent before = server_items(*this);
    // Behind the link, the backup's reserved hidden name and a backup of that name, neither the server's.
    sandbox.write(outside / (".emberkeep-partial-" + std::string(test.backup)) / "world/level.dat", "half");
    sandbox.write(outside / test.backup / "world/level.dat", "not the server's");
    fs::create_directories(server_path("backups"));
    fs::create_directory_symlink(outside, server_path("backups") / test.folder);
    const Path aside = server_path(".emberkeep-aside-" + std::string(test.backup));
    fs::create_directories(aside);
    for (const std::string& item : test.moved) fs::rename(server_path(item), aside / item);
    write("world/level.dat", "half of the new world");
    write(".emberkeep-journal-" + std::string(test.backup) + ".json", test.journal);
    const TreeContent kept = tree_content(outside);

    recover_backups_at_start_up(server_path());
    EXPECT_EQ(server_items(*this), before);
    EXPECT_THAT(hidden_entries(), IsEmpty());
    EXPECT_EQ(tree_content(outside), kept);
    EXPECT_THAT(console_lines(*this), ElementsAre("Emberkeep: " + std::string(test.told)));
    if (HasFailure()) return;
  }
}

/// `backups` may be a link, as a user may keep the backups elsewhere, but no change writes a journal behind
/// it, and what it leads to may be another server's `backups`: a journal there is left with all it names
/// (the sweep too keeps the hidden backup beside it), on the server's own file system or not.
TEST_F(Interruption, AJournalBehindALinkedBackupsFolderIsLeftWithAllItNames) {
  struct stat shared_memory {};
  struct stat build_tree {};
  const bool other_file_system = ::stat("/dev/shm", &shared_memory) == 0 &&
                                 ::stat(sandbox.root().c_str(), &build_tree) == 0 &&
                                 shared_memory.st_dev != build_tree.st_dev;
  const struct {
    Path backups;
    bool same_file_system;
  } cases[] = {
      // Another server's backups on the same disk, whose restore was stopped.
      {sandbox.path("servers/beta/backups"), true},
      {Path("/dev/shm") / ("emberkeep-test-" + std::to_string(::getpid())), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.backups.string());
    if (!test.same_file_system && !other_file_system) {
      std::printf("Skipped the row of %s: /dev/shm is on the build tree's file system.\n",
                  test.backups.c_str());
      continue;
    }
    fs::remove_all(server_path());
    add_full_server();
    const Path safety = test.backups / "pre-restore/.emberkeep-partial-full-pre-restore-9";
    fs::create_directories(safety);
    fs::copy(server_path("world"), safety / "world", fs::copy_options::recursive);
    fs::remove_all(server_path("world"));
    write("world/level.dat", "half of the backup");
    sandbox.write(test.backups / "pre-restore/.emberkeep-journal-full-pre-restore-9.json",
                  R"({"change":"restore","items":["world"],"existed":["world"]})");
    fs::create_directory_symlink(test.backups, server_path("backups"));
    const TreeContent half = server_items(*this);
    const TreeContent kept = tree_content(test.backups);

    recover_backups_at_start_up(server_path());
    EXPECT_EQ(server_items(*this), half);
    EXPECT_EQ(tree_content(test.backups), kept);
    EXPECT_THAT(
        console_lines(*this),
        ElementsAre(testing::AllOf(StartsWith("Emberkeep: 복원 기록을 믿을 수 없어 그대로 두었습니다: "),
                                   HasSubstr("링크입니다: " + utf8_of_path(server_path("backups"))))));
    fs::remove_all(test.backups);
  }
}
#endif

/// A journal without its hidden backup belongs to a change that was finished: the start says so when the
/// backup is whole, or the change an import that replaced no world; else it is an old record, and goes.
TEST_F(Interruption, AJournalWithoutItsHiddenBackupIsFinishedOnlyWhereTheChangeLeftItsBackupWhole) {
  const struct {
    const char* folder;
    const char* backup;
    const char* journal;
    bool whole;
    const char* told;  // none: the old record's text
  } cases[] = {
      {"pre-restore", "full-pre-restore-1", R"({"change":"restore","items":["world"],"existed":["world"]})",
       true, "중단된 지난 복원을 마쳤습니다."},
      {"worlds", "import-1", R"({"change":"import","items":["world"],"existed":[]})", false,
       "중단된 지난 월드 가져오기를 마쳤습니다."},
      {"pre-restore", "full-pre-restore-1", R"({"change":"restore","items":["world"],"existed":["world"]})",
       false, nullptr},
      {"worlds", "import-1", R"({"change":"import","items":["world"],"existed":["world"]})", false, nullptr},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.journal) + (test.whole ? " with its whole backup" : ""));
    fs::remove_all(server_path());
    add_full_server();
    const Path folder = server_path("backups") / test.folder;
    const Path journal = folder / (".emberkeep-journal-" + std::string(test.backup) + ".json");
    sandbox.write(journal, test.journal);
    if (test.whole) sandbox.write(folder / test.backup / "world/level.dat", "overworld");
    const TreeContent before = server_items(*this);

    recover_backups_at_start_up(server_path());
    EXPECT_EQ(server_items(*this), before);
    EXPECT_FALSE(path_or_link_exists(journal));
    EXPECT_EQ(exists(Path("backups") / test.folder / test.backup), test.whole);
    const std::string told =
        test.told ? test.told : "끝난 변경의 오래된 기록을 지웠습니다: " + utf8_of_path(journal);
    EXPECT_THAT(console_lines(*this), ElementsAre("Emberkeep: " + told));
  }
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
