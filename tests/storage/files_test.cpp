/*
 * Exercises the storage helpers on real files: finding the data root, creating server folders,
 * copying, removing and measuring trees, making backups and storing core metadata. The tests share
 * a fixture whose sandbox is also the working directory, so relative names and sandbox.path() lead
 * to the same place. Many cases pin down what happens with links, missing sources and entries of
 * the wrong type, often by the exact system error text.
 */
#include <gmock/gmock.h>

#include "commands/storage/core_metadata_file.h"
#include "commands/storage/data_root.h"
#include "commands/storage/file_helpers.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::MatchesRegex;

class Files : public testing::Test {
 protected:
  Sandbox sandbox;
};

TEST_F(Files, TheDataRootIsTheExecutablesFolderUnlessOverridden) {
  const Path beside_executable = must(canonical_path("/proc/self/exe")).parent_path();
  // An empty variable counts as unset. A relative value is made absolute against the working
  // directory and loses its "./" and its trailing slash.
  const std::pair<std::optional<std::string>, Path> cases[] = {
      {std::nullopt, beside_executable},
      {"", beside_executable},
      {"./moved/", sandbox.path("moved")},
      // Hangul, and bytes that are no UTF-8 at all: on Linux a path is its bytes, whatever they are.
      {"./\xed\x99\x8d-caf\xe9", sandbox.path("\xed\x99\x8d-caf\xe9")}};
  for (const auto& [value, root] : cases) {
    const ScopedVariable variable("EMBERKEEP_DATA_ROOT", value);
    EXPECT_EQ(must(data_root()), root);
  }
}

TEST_F(Files, AServerGetsTheFoldersThatItsCoreUses) {
  // The flags say whether `mods` and `plugins` are expected. Core names are matched by case, so
  // "Paper" gets neither folder, though still the common ones.
  const std::tuple<const char*, bool, bool> cases[] = {
      {"paper", false, true}, {"fabric", true, false}, {"custom", true, true}, {"Paper", false, false}};
  for (const auto& [core, has_mods, has_plugins] : cases) {
    const Path folder = sandbox.path(core);
    must(create_server_folders(folder, core));
    EXPECT_TRUE(is_folder(folder / "logs") && is_folder(folder / "backups/worlds")) << core;
    EXPECT_EQ(is_folder(folder / "mods"), has_mods) << core;
    EXPECT_EQ(is_folder(folder / "plugins"), has_plugins) << core;
  }
  // A regular file already stands where the server folder should go.
  EXPECT_EQ(error_of(create_server_folders(sandbox.write("file", ""), "paper")),
            "Not a directory (os error 20)");
}

TEST_F(Files, CopyingMergesIntoTheDestination) {
  sandbox.write("from/a", "new");
  sandbox.write("from/deep/b", "b");
  // Longer than its replacement on purpose: overwriting without cutting the file would leave
  // "newer and longer".
  sandbox.write("to/a", "older and longer");
  sandbox.write("to/kept", "");
  must(copy_dir_recursive("from", "to"));
  EXPECT_THAT(sandbox.files_in("to"), ElementsAre("a", "deep/b", "kept"));
  EXPECT_EQ(sandbox.read("to/a"), "new");

  // A missing source is a success that creates nothing, while a regular file as the source is an
  // error.
  must(copy_dir_recursive("missing", "never"));
  EXPECT_FALSE(sandbox.exists("never"));
  EXPECT_EQ(error_of(copy_dir_recursive("from/a", "of-a-file")), "Not a directory (os error 20)");
}

TEST_F(Files, AFileCopyIsWholeKeepsItsModeAndNeverEmptiesItsSource) {
  const Path big = sandbox.write("big", std::string(3 << 20, 'b'));
  std::filesystem::permissions(big, std::filesystem::perms::owner_all);
  // Two MiB longer than `big`, so a copy that does not shorten its destination would leave a tail.
  sandbox.write("longer", std::string(5 << 20, 'x'));
  const std::tuple<Path, Path, std::string> copies[] = {
      {big, "new", sandbox.read(big)},
      {big, "longer", sandbox.read(big)},
      // A file that reports no size, which the kernel does not copy by itself.
      {"/proc/self/status", "status", ""},
  };
  for (const auto& [from, to, content] : copies) {
    must(copy_file_over(from, to));
    // The text of /proc/self/status can change between two reads, so it is not compared here; a
    // known field is looked for after the loop.
    if (!content.empty()) {
      EXPECT_EQ(sandbox.read(to), content) << to;
    }
  }
  EXPECT_THAT(sandbox.read("status"), testing::HasSubstr("Name:"));
  EXPECT_EQ(std::filesystem::status("new").permissions(), std::filesystem::perms::owner_all);

  // `same` leads back to the source, and opening it for writing with truncation would empty `big`
  // before a byte is read. The size check at the end shows that the source kept its 3 MiB.
  std::filesystem::create_symlink("big", "same");
  EXPECT_EQ(error_of(copy_file_over(big, "same")), "File exists (os error 17)");
  EXPECT_EQ(error_of(copy_file_over(sandbox.root(), "folder")), "Invalid argument (os error 22)");
  EXPECT_EQ(sandbox.read(big).size(), 3U << 20);
}

TEST_F(Files, RemovingATreeRemovesLinksButNotWhatTheyLeadTo) {
  sandbox.write("kept/file", "kept");
  sandbox.write("tree/deep/file", "");
  std::filesystem::create_directory_symlink(sandbox.path("kept"), "tree/deep/link");
  // Here the link is itself what gets removed. Following it would delete `kept/file`, which must
  // still be readable at the end.
  std::filesystem::create_directory_symlink(sandbox.path("kept"), "link");
  must(remove_tree("tree"));
  must(remove_tree("link"));
  must(remove_tree("missing"));
  EXPECT_FALSE(sandbox.exists("tree"));
  EXPECT_FALSE(path_or_link_exists(sandbox.path("link")));
  EXPECT_EQ(sandbox.read("kept/file"), "kept");
}

TEST_F(Files, SizesAndCopiesFollowOnlyTheLinkTheyAreGivenAndNeverGoInCircles) {
  sandbox.write("world/region/r", "123");
  sandbox.write("elsewhere/e", "45");
  // Seen from world/region, ".." is `world` again, so a walk that follows links would never end.
  std::filesystem::create_directory_symlink("..", "world/region/back");
  std::filesystem::create_directory_symlink("../elsewhere", "world/out");

  // Only the three bytes of `r` count; the two bytes behind `out` do not.
  EXPECT_EQ(path_size_bytes("world"), 3U);
  std::filesystem::create_directory_symlink("world", "linked-world");
  // A link given as the starting point is followed, unlike the links found inside the tree.
  EXPECT_EQ(path_size_bytes("linked-world"), 3U);
  EXPECT_EQ(path_size_bytes("missing"), 0U);
  // The destination lies inside the source, so the copy must not take in what it is just creating.
  must(copy_dir_recursive("world", "world/copy"));
  // In the copy `out` leads to world/elsewhere, which is not there.
  EXPECT_THAT(sandbox.files_in("world/copy"), ElementsAre("out", "region/r"));
  // The link is copied with its text unchanged, so in the copy it leads to the copy's own top
  // folder.
  EXPECT_EQ(std::filesystem::read_symlink("world/copy/region/back"), "..");
}

TEST_F(Files, BackupsOfOneSecondAreAllKept) {
  // With nothing to back up the result is empty, and not even the backup folder is made.
  EXPECT_EQ(must(backup_server_file(sandbox.root(), "server.jar", "jars")), std::nullopt);
  EXPECT_FALSE(sandbox.exists("backups"));

  for (const char* content : {"1", "2", "3"}) {
    sandbox.write("server.jar", content);
    must(backup_server_file(sandbox.root(), "server.jar", "jars"));
  }
  std::string contents;
  for (const std::string& name : sandbox.files_in("backups/jars")) {
    // Backups within one second share a time stamp and are told apart by _2 and _3. The suffix is
    // optional in the pattern for all three, as the second may change between them.
    EXPECT_THAT(name, MatchesRegex("[0-9]{8}-[0-9]{6}-server(_[23])?\\.jar"));
    contents += sandbox.read("backups/jars/" + name);
  }
  // In byte order "." comes before "_", so server.jar, server_2.jar and server_3.jar are read in
  // the order they were made.
  EXPECT_EQ(contents, "123");
}

TEST_F(Files, CoreMetadataLivesInTheServerFolder) {
  const ServerInstance server = sandbox.add_server("alpha");
  EXPECT_EQ(error_of(read_core_metadata(server)), "No such file or directory (os error 2)");
  // The byte FF never occurs in UTF-8, so reading fails before any JSON is parsed.
  sandbox.write("servers/alpha/core.json", "\xFF");
  EXPECT_EQ(error_of(read_core_metadata(server)), "stream did not contain valid UTF-8");

  const CoreMetadata metadata{.core = "paper", .build = 550, .jar_name = "server.jar"};
  must(write_core_metadata(server, metadata));
  EXPECT_EQ(must(read_core_metadata(server)), metadata);
  // The faulty file has been replaced, and no temporary file is left beside it.
  EXPECT_THAT(sandbox.files_in(server.path), ElementsAre("core.json"));
  // The folder of this server does not exist, and writing does not create it.
  EXPECT_FALSE(write_core_metadata(sample_server("gone", sandbox.path("gone")), metadata));
}

}  // namespace
}  // namespace emberkeep::test
