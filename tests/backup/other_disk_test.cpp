// Restores and world imports of a server whose `backups` folder is a link to another file system.

#include <functional>

#include "backup/backup_test.h"
#include "commands/backup/world_import.h"

namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;

// Runs on a server whose backups are reached through a link. A rename can't cross file systems, so
// what a restore or an import replaces has to be copied over.
class OtherDisk : public BackupTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so on a machine without a second file system nothing is built
    // and the test bodies don't run.
    if (!use_backups_place(BackupsPlace::LinkedToAnotherDisk)) GTEST_SKIP() << k_no_other_disk;
    add_full_server();
    place_backups();
  }

  /// Whether the path, links followed, lies on the other disk.
  [[nodiscard]] bool on_other_disk(const Path& path) const {
    // Both sides are resolved because the path may go through the link. The added slash keeps a
    // sibling such as /disk2 from counting as inside /disk; canonical throws when the path doesn't
    // exist.
    return fs::canonical(path).string().starts_with(fs::canonical(other_disk).string() + "/");
  }
};

TEST_F(OtherDisk, ARestoreAndAWorldImportKeepWhatTheyReplacedInTheLinkedBackups) {
  const BackupInfo full = backup("full");
  ASSERT_TRUE(on_other_disk(full.path));
  write("server.jar", "jar 2");
  write("world/level.dat", "played since");
  // Taken after the two writes, so the safety copy is measured against the played state, not the
  // backed-up one.
  const TreeContent before = tree_content(server_path());

  EXPECT_EQ(restore(full.id), "(no error)");
  EXPECT_EQ(read("server.jar"), "jar 1");
  EXPECT_EQ(read("world/level.dat"), "overworld");
  const Texts copies = safety_copies();
  ASSERT_EQ(copies.size(), 1);
  const Path safety = server_path("backups/pre-restore") / copies[0];
  EXPECT_TRUE(on_other_disk(safety));
  const TreeContent kept = tree_content(safety);
  for (const char* item : {"server.jar", "world", "mods", "logs"}) {
    // The log folder is no restore item: neither replaced nor kept.
    EXPECT_EQ(item_content(kept, item),
              item == std::string("logs") ? TreeContent() : item_content(before, item))
        << item;
  }
  EXPECT_THAT(hidden_entries(), IsEmpty());

  sandbox.write("save/level.dat", "imported");
  const WorldImportResult imported = must(import_world(app.state(), "alpha", sandbox.path("save").string()));
  EXPECT_EQ(read("world/level.dat"), "imported");
  ASSERT_TRUE(imported.backup_path);
  EXPECT_TRUE(on_other_disk(*imported.backup_path));
  // The import replaced the world the restore had just put back, so its backup holds "overworld"
  // and not "played since".
  EXPECT_EQ(sandbox.read(Path(*imported.backup_path) / "world/level.dat"), "overworld");
  EXPECT_THAT(hidden_entries(), IsEmpty());

  Texts listed;
  for (const BackupInfo& info : must(list_backups("alpha"))) listed.push_back(info.kind + " " + info.id);
  EXPECT_THAT(listed, testing::Contains("full " + copies[0]));
  EXPECT_THAT(listed, testing::Contains("world " + Path(*imported.backup_path).filename().string()));
}

TEST_F(OtherDisk, AFailedCopyToTheOtherDiskPutsTheServerBackWithTheCause) {
  const BackupInfo world = backup("world");
  write("world/level.dat", "played since");
  sandbox.write("save/level.dat", "imported");
  const TreeContent before = tree_content(server_path());
  // The changes are stored as functions so that they run only once the failing hook is in place.
  const struct {
    const char* name;
    std::function<std::string()> change;
    std::string answer;
  } cases[] = {
      {"restore", [&] { return restore(world.id); },
       "백업 복원에 실패해 복원 전 상태로 되돌렸습니다: Input/output error (os error 5)"},
      {"import", [&] { return error_of(import_world(app.state(), "alpha", sandbox.path("save").string())); },
       "기존 월드 백업에 실패했습니다: Input/output error (os error 5)\n기존 월드는 자동으로 복원했습니다."},
  };
  // Both cases share one server and one earlier tree, so the second also relies on the first
  // having put everything back.
  for (const auto& [name, change, answer] : cases) {
    SCOPED_TRACE(name);
    {
      // The new items are flushed on the server's disk; the copy of the replaced ones is flushed on the other
      // disk, and fails there.
      size_t flushes = 0;
      // Other calls pass without being counted, as || stops early. The first syncfs makes flushes
      // 1 and passes; the second makes it 2 and fails, as would any after it.
      const SystemCallHook hook([&](std::string_view call) { return call != "syncfs" || ++flushes < 2; });
      EXPECT_EQ(change(), answer);
    }
    EXPECT_EQ(tree_content(server_path()), before);
    Texts listed;
    for (const BackupInfo& info : must(list_backups("alpha"))) listed.push_back(info.id);
    EXPECT_THAT(listed, ElementsAre(world.id));
    EXPECT_THAT(hidden_entries(), IsEmpty());
  }
}

}  // namespace
}  // namespace emberkeep::test
