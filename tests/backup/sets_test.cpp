/*
 * Checks which files a new backup holds, what id, path, size and time it reports, and how the
 * listing orders and describes what lies below the backups folder. The tests build a sample server
 * in a sandbox, change it, call create_backup or list_backups directly and compare the answer with
 * the files on disk. Ids carry a time stamp, so the tests that compare times with a zone fix the
 * time zone first, and the test that needs two equal stamps tries again when the clock ticks in
 * between.
 */
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "backup/backup_test.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/time_stamps.h"

namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;
using testing::Each;

// One row of the table below. A row with an error leaves the files empty, as they are not compared
// then; the default error text is what error_of gives for a success, so rows that succeed need not
// name it.
struct CreateCase {
  std::string name;
  std::string kind;
  /// Run on the full sample server before the backup.
  std::function<void(BackupTest&)> prepare;
  /// The files of the new backup folder, or the error.
  Texts files;
  std::string error = "(no error)";
  std::string folder = "";
};

class Create : public BackupTest {};

TEST_F(Create, CopiesWhatEachKindNamesOrRemovesItsOwnFolder) {
  // The returned lambda keeps only the pointer, so the argument has to outlive the table; the
  // string literals passed here do.
  const auto remove = [](const char* item) {
    return [item](BackupTest& test) { fs::remove_all(test.server_path(item)); };
  };
  // The first level-name line wins and the blanks around key and value are dropped, so the world
  // is survival and not other. There is no survival_nether, and the full backup below succeeds
  // without it.
  const auto survival = [](BackupTest& test) {
    test.write("server.properties", "motd=x\n level-name = survival \nlevel-name=other\n");
    test.write("survival/level.dat", "survival");
    test.write("survival_the_end/level.dat", "survival end");
  };
  const std::vector<CreateCase> cases = {
      {"jar", "jar", nullptr, {"server.jar"}},
      {"jar without server.jar", "jar", remove("server.jar"), {}, "백업할 server.jar가 없습니다."},
      {"mods", "mods", nullptr, {"a.jar", "more/b.jar"}},
      {"mods missing", "mods", remove("mods"), {}, "백업할 mods 폴더가 없습니다."},
      {"plugins", "plugins", nullptr, {"p.jar"}},
      {"plugins missing", "plugins", remove("plugins"), {}, "백업할 plugins 폴더가 없습니다."},
      {"world", "world", nullptr, {"DIM-1/region/r.0.0.mca", "level.dat", "region/r.0.0.mca"}},
      {"world of the level name", "world", survival, {"level.dat"}},
      {"world of a level name without its folder",
       "world",
       [](BackupTest& test) { test.write("server.properties", "level-name=gone\n"); },
       {},
       "백업할 gone 폴더가 없습니다."},
      {"world of an unsafe level name",
       "world",
       [](BackupTest& test) { test.write("server.properties", "level-name=../other\n"); },
       {},
       "server.properties의 level-name 값이 안전하지 않습니다."},
      {"full",
       "full",
       nullptr,
       {"core.json", "eula.txt", "mods/a.jar", "mods/more/b.jar", "plugins/p.jar", "runtime.json",
        "server.jar", "server.properties", "world/DIM-1/region/r.0.0.mca", "world/level.dat",
        "world/region/r.0.0.mca", "world_nether/level.dat", "world_the_end/level.dat"}},
      {"full of the level name",
       "full",
       survival,
       {"core.json", "eula.txt", "mods/a.jar", "mods/more/b.jar", "plugins/p.jar", "runtime.json",
        "server.jar", "server.properties", "survival/level.dat", "survival_the_end/level.dat"}},
      {"full of a server without anything",
       "full",
       [](BackupTest& test) {
         // An empty server folder is no error for a full backup, unlike a missing jar or world for
         // its own kind: the result is a backup without files.
         fs::remove_all(test.server_path());
         fs::create_directories(test.server_path());
       },
       {}},
      {"Full", "Full", nullptr, {}, "지원하지 않는 백업 종류입니다."},
      {"worlds", "worlds", nullptr, {}, "지원하지 않는 백업 종류입니다."},
  };
  for (const CreateCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Each row starts from a fresh server, so the emptiness check after a failure cannot be upset
    // by the backups of earlier rows.
    fs::remove_all(server_path());
    add_full_server();
    if (test.prepare) test.prepare(*this);

    const Result<BackupInfo> created = create_backup(app.state(), "alpha", test.kind, false);
    EXPECT_EQ(error_of(created), test.error);
    if (!created) {
      // All five folders are looked at, because a wrong kind such as worlds gives no single folder
      // in which a leftover would be expected.
      for (const char* folder : {"jars", "mods", "plugins", "worlds", "full"}) {
        EXPECT_THAT(files("backups/" + std::string(folder)), IsEmpty()) << folder;
      }
      continue;
    }
    // Two kinds differ from the name of their folder: jar goes to jars and world to worlds, while
    // the id keeps the kind, as in backups/worlds/world-20250315-142530.
    const std::string folder = test.kind == "jar" ? "jars" : test.kind == "world" ? "worlds" : test.kind;
    EXPECT_THAT(created->id, StartsWith(test.kind + "-"));
    EXPECT_EQ(created->path, server_path("backups/" + folder + "/" + created->id).string());
    EXPECT_EQ(sandbox.files_in(created->path), test.files);
    EXPECT_EQ(created->size_bytes, path_size_bytes(created->path));
    EXPECT_EQ(created->server_id, "alpha");
    EXPECT_EQ(created->kind, test.kind);
  }
}

TEST_F(Create, RefusesARunningServerFirstUnlessAllowed) {
  add_full_server();
  mark_running();
  // The made-up kind gets the same refusal as a real one, which shows that the running check comes
  // before the kind is looked at.
  for (const char* kind : {"jar", "nonsense"}) {
    EXPECT_EQ(error_of(create_backup(app.state(), "alpha", kind, false)),
              "서버 실행 중에는 백업을 생성하거나 복원할 수 없습니다.");
  }
  // With true the running server is copied all the same; the next line shows that this does not
  // help an unknown server id.
  EXPECT_EQ(error_of(create_backup(app.state(), "alpha", "world", true)), "(no error)");
  EXPECT_EQ(error_of(create_backup(app.state(), "nobody", "world", true)), "서버를 찾을 수 없습니다.");
}

TEST_F(Create, TwoBackupsInOneSecondNeverShareAFolder) {
  add_full_server();
  // Bounded: the two calls fall into one second on the first or second try.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Backups from an earlier try go first, since the listing below must hold exactly two.
    fs::remove_all(server_path("backups"));
    write("world/level.dat", "first");
    const BackupInfo first = backup("world");
    write("world/level.dat", "second");
    const BackupInfo second = backup("world");
    // With the world gone the third call fails, often within the same second as the first two.
    // Whatever it clears away must not touch their folders, which the reads below check.
    fs::remove_all(server_path("world"));
    const std::string failed = error_of(create_backup(app.state(), "alpha", "world", false));
    // A second backup whose stamp is already taken gets the suffix _2, for example
    // world-20250315-142530_2. Another id means that the clock moved on between the two calls, and
    // this try proves nothing.
    if (second.id != first.id + "_2") continue;

    EXPECT_EQ(failed, "백업할 world 폴더가 없습니다.");
    EXPECT_EQ(read("backups/worlds/" + first.id + "/level.dat"), "first");
    EXPECT_EQ(read("backups/worlds/" + second.id + "/level.dat"), "second");
    const auto listed = must(list_backups("alpha"));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, second.id);  // the newer one first
    EXPECT_EQ(listed[1].id, first.id);
    // The suffix is no part of the time, so both entries show the same second.
    EXPECT_EQ(listed[0].created_at, listed[1].created_at);
    return;
  }
  FAIL() << "no two backups within one second";
}

TEST_F(Create, TheCreationTimeIsNowAndMatchesTheListing) {
  add_full_server();
  ScopedVariable zone("TZ", "Asia/Seoul");
  // Nineteen characters reach up to the seconds, as in 2025-03-15T14:25:30, and drop what follows.
  // Texts of this fixed width in one zone sort like the times themselves, so the string comparison
  // below compares times.
  const std::string before = now_rfc3339().substr(0, 19);
  const BackupInfo made = backup("plugins");
  EXPECT_GE(made.created_at.substr(0, 19), before);
  EXPECT_THAT(made.created_at, testing::EndsWith("+09:00"));
  const auto listed = must(list_backups("alpha"));
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed[0].created_at.substr(0, 19), made.created_at.substr(0, 19));
}

TEST_F(Create, ListsEveryEntryByIdDescendingWithItsKindAndTime) {
  sandbox.add_server();
  ScopedVariable zone("TZ", "Asia/Seoul");
  write("backups/jars/20250101-120000-server.jar", "jar");
  write("backups/jars/jar-20250314-010203/server.jar", "jar");
  write("backups/worlds/world-20250315-142530/level.dat", "w");
  write("backups/worlds/world-20250315-142530_2/level.dat", "ww");
  write("backups/worlds/import-20250316-000000/world/level.dat", "i");
  // Month 13 and day 99 make no date, so this entry is listed with its modification time.
  write("backups/worlds/world-20251399-000000/level.dat", "bad stamp");
  write("backups/plugins/plugins-20250315-142530/p.jar", "p");
  // Listed as full, although it lies in pre-restore; the number in its name does not become its
  // time.
  write("backups/pre-restore/full-pre-restore-1742016330000/restore-manifest.json", "[]");
  write("backups/custom/x", "custom");
  write("backups/stray.txt", "ignored");
  // 05:00 UTC is 14:00 in Seoul, which gives fixed_text below.
  const std::chrono::sys_seconds fixed(std::chrono::sys_days(std::chrono::year(2025) / 3 / 15) +
                                       std::chrono::hours(5));
  // These four names give the listing no time, so their rows show the modification time. The jar
  // file is among them although its name begins with a stamp. The times are set after the writes,
  // since adding a file to a folder changes the folder's own time.
  for (const char* entry : {"backups/jars/20250101-120000-server.jar", "backups/worlds/world-20251399-000000",
                            "backups/pre-restore/full-pre-restore-1742016330000", "backups/custom/x"}) {
    sandbox.set_modified_time(server_path(entry), fixed);
  }

  const auto listed = must(list_backups("alpha"));
  std::vector<Texts> rows;
  for (const BackupInfo& info : listed) {
    // Rebuilt from the last two parts of the path, so it matches only if the entry lies directly
    // in a folder of backups and is named by its id.
    EXPECT_EQ(info.path,
              (server_path("backups") / fs::path(info.path).parent_path().filename() / info.id).string());
    EXPECT_EQ(info.size_bytes, path_size_bytes(info.path));
    rows.push_back({info.id, info.kind, info.created_at});
  }
  const std::string fixed_text = "2025-03-15T14:00:00+09:00";
  // Descending by the text of the id, across folders and kinds: x comes before world-, and the _2
  // entry before the one without a suffix, as the longer text is the greater. stray.txt is absent
  // because it lies directly in backups.
  EXPECT_THAT(
      rows, ElementsAre(Texts{"x", "custom", fixed_text}, Texts{"world-20251399-000000", "world", fixed_text},
                        Texts{"world-20250315-142530_2", "world", "2025-03-15T14:25:30+09:00"},
                        Texts{"world-20250315-142530", "world", "2025-03-15T14:25:30+09:00"},
                        Texts{"plugins-20250315-142530", "plugins", "2025-03-15T14:25:30+09:00"},
                        Texts{"jar-20250314-010203", "jar", "2025-03-14T01:02:03+09:00"},
                        Texts{"import-20250316-000000", "world", "2025-03-16T00:00:00+09:00"},
                        Texts{"full-pre-restore-1742016330000", "full", fixed_text},
                        Texts{"20250101-120000-server.jar", "jar", fixed_text}));
}

TEST_F(Create, AServerWithoutBackupsListsNothingAndAnUnreadableFolderFails) {
  sandbox.add_server();
  EXPECT_THAT(must(list_backups("alpha")), IsEmpty());
  EXPECT_EQ(error_of(list_backups("nobody")), "서버를 찾을 수 없습니다.");
  write("backups/mods", "a file in place of a folder is skipped");
  write("backups/worlds/world-20250315-142530/level.dat", "");
  EXPECT_EQ(must(list_backups("alpha")).size(), 1);
  // The real folder is kept aside and brought back, since the permission check at the end needs
  // its worlds folder.
  fs::rename(server_path("backups"), server_path("backups-aside"));
  write("backups", "a file in place of the folder");
  EXPECT_EQ(error_of(list_backups("alpha")), "Not a directory (os error 20)");
  fs::remove(server_path("backups"));
  fs::rename(server_path("backups-aside"), server_path("backups"));
#ifndef _WIN32  // Windows has no mode bits
  // Mode bits do not stop root, so the check below could not succeed there.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  ::chmod(server_path("backups/worlds").c_str(), 0);
  // One unreadable folder fails the whole listing instead of being left out. EXPECT rather than
  // ASSERT lets the mode be given back even when this check fails.
  EXPECT_EQ(error_of(list_backups("alpha")), "Permission denied (os error 13)");
  ::chmod(server_path("backups/worlds").c_str(), 0755);
#endif
}

}  // namespace
}  // namespace emberkeep::test
