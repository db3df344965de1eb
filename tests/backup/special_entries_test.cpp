/*
 * Plants links and pipes in the folders to be copied and checks that a copy keeps the links
 * themselves and that the answer names the pipes it passed over. The copies run inside
 * without_waiting_on, whose empty result stands for a copy that hung on a pipe, so the tests look
 * at that before they look at the backup's or import's own result.
 */
#include "backup/backup_test.h"
#include "commands/backup/world_import.h"
#include "commands/storage/file_helpers.h"
#include "fixtures/support/idle_pipe.h"

// Backups and world imports of folders that hold links out of them and named pipes.
namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;

class SpecialEntries : public BackupTest {
 public:
  /// Puts into `folder` a link to a folder outside holding a key, a link to a file outside and a named pipe.
  std::unique_ptr<IdlePipe> plant(const Path& folder) {
    sandbox.write("home/.ssh/id_rsa", "secret key");
    sandbox.write("home/notes.txt", "secret notes");
    fs::create_directory_symlink(sandbox.path("home/.ssh"), folder / "keys");
    fs::create_symlink(sandbox.path("home/notes.txt"), folder / "notes.txt");
    // Following this link would lead the copy through the whole file system.
    fs::create_directory_symlink("/", folder / "disk");
    // The caller owns the pipe and has to hold on to it while the copy runs.
    return std::make_unique<IdlePipe>(folder / "pipe");
  }

  /// The copy holds the three links as links, and nothing of what they lead to.
  void expect_links_kept(const Path& copy) {
    const TreeContent content = tree_content(copy);
    EXPECT_EQ(content.at("keys"), "link:" + sandbox.path("home/.ssh").generic_string());
    EXPECT_EQ(content.at("notes.txt"), "link:" + sandbox.path("home/notes.txt").generic_string());
    EXPECT_EQ(content.at("disk"), "link:/");
    EXPECT_FALSE(content.contains("keys/id_rsa"));
    EXPECT_FALSE(content.contains("pipe"));
  }
};

TEST_F(SpecialEntries, ABackupKeepsLinksAsLinksAndTellsWhichPipesItLeftOut) {
  add_full_server();
  const auto world_pipe = plant(server_path("world"));
  const IdlePipe plugin_pipe(server_path("plugins/pipe"));

  // The world lies at the top of a world backup, but in a folder of its own in a full one. Pipes
  // are named by their path in the server folder either way, and the one in plugins concerns only
  // the full backup.
  const struct {
    const char* kind;
    Path world_in_backup;
    Texts left_out;
  } cases[] = {
      {"world", "", {"복사하지 않은 항목 (이름 있는 파이프): world/pipe"}},
      {"full",
       "world",
       {"복사하지 않은 항목 (이름 있는 파이프): plugins/pipe",
        "복사하지 않은 항목 (이름 있는 파이프): world/pipe"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.kind);
    const auto made = without_waiting_on({world_pipe.get(), &plugin_pipe}, [&] {
      return create_backup(app.state(), "alpha", test.kind, false);
    });
    ASSERT_TRUE(made.has_value()) << "the backup waited for a pipe";
    ASSERT_TRUE(*made) << made->error();
    EXPECT_THAT((*made)->left_out, testing::UnorderedElementsAreArray(test.left_out));
    expect_links_kept(Path((*made)->path) / test.world_in_backup);
    EXPECT_EQ(read(Path((*made)->path) / test.world_in_backup / "level.dat"), "overworld");
    // Neither the size nor the listing follows the links.
    EXPECT_EQ((*made)->size_bytes, path_size_bytes((*made)->path));
    // The sample files are tiny, so a bigger sum would mean that the size took in what a link
    // leads to.
    EXPECT_LT((*made)->size_bytes, 1000U);
  }
  // What was left out is told in the answer of create_backup; the listing does not repeat it.
  for (const BackupInfo& listed : must(list_backups("alpha"))) EXPECT_THAT(listed.left_out, IsEmpty());
}

TEST_F(SpecialEntries, AnImportedWorldKeepsLinksAsLinksAndTheAnswerTellsWhichPipesWereLeftOut) {
  add_full_server();
  const Path save = sandbox.path("saves/linked");
  // Written before the planting, which needs the folder to exist.
  sandbox.write(save / "level.dat", "save");
  const auto pipe = plant(save);

  const auto imported =
      without_waiting_on({pipe.get()}, [&] { return import_world(app.state(), "alpha", save.string()); });
  ASSERT_TRUE(imported.has_value()) << "the import waited for a pipe";
  ASSERT_TRUE(*imported) << imported->error();
  // The pipe is named after the save's folder, linked, and not after the world folder that the
  // copy ends up in.
  EXPECT_EQ(
      (*imported)->message,
      "기존 월드를 백업하고 선택한 월드로 교체했습니다.\n복사하지 않은 항목 (이름 있는 파이프): linked/pipe");
  expect_links_kept(server_path("world"));
  EXPECT_EQ(read("world/level.dat"), "save");
}

TEST_F(SpecialEntries, APipeAtTheServersPropertiesFailsABackupAtOnce) {
  add_full_server();
  // The name has to be free before a pipe can take it. A plain open of a pipe for reading waits
  // for a writer, so a backup that looks up the level name here must get an error instead of
  // hanging.
  fs::remove(server_path("server.properties"));
  const IdlePipe pipe(server_path("server.properties"));
  for (const char* kind : {"world", "full"}) {
    SCOPED_TRACE(kind);
    const auto made = without_waiting_on({&pipe}, [&] { return create_backup(app.state(), "alpha", kind, false); });
    ASSERT_TRUE(made.has_value()) << "the backup waited for a pipe";
    EXPECT_THAT(error_of(*made), testing::HasSubstr("Invalid argument (os error 22)"));
  }
}

}  // namespace
}  // namespace emberkeep::test
