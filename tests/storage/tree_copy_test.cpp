/*
 * Copies folders and single files that contain or meet symbolic links, pipes and sockets, inside a
 * sandbox. Links found within the tree must be made again with the same text, pipes and sockets
 * skipped and reported, and nothing outside the tree opened or changed. An inotify watch supplies
 * the proof for opening, since a stray read would leave no trace in the copied files.
 */
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <functional>
#include <optional>

#include "commands/storage/file_helpers.h"
#include "fixtures/support/bound_socket.h"
#include "fixtures/support/sandbox.h"

// What a folder copy does with the entries that are no plain file or folder.
namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;
using testing::UnorderedElementsAre;

/// Reports every opening or reading of the watched paths.
class OpenWatch {
 public:
  // Without IN_NONBLOCK, saw_any() would wait forever in the good case, where no event is queued.
  OpenWatch() : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  OpenWatch(const OpenWatch&) = delete;
  ~OpenWatch() { ::close(descriptor_); }

  void watch(const Path& path) {
    // Adding a watch does not itself count as an opening. IN_DONT_FOLLOW puts the watch on the
    // named entry even if it is a link.
    ASSERT_GE(::inotify_add_watch(descriptor_, path.c_str(), IN_OPEN | IN_ACCESS | IN_DONT_FOLLOW), 0)
        << path;
  }
  [[nodiscard]] bool saw_any() const {
    // The kernel writes inotify_event records straight into this buffer, hence the alignment. A
    // read fails when the next record does not fit, and 4096 bytes hold one with the longest file
    // name. Events that were read are gone from the queue.
    alignas(inotify_event) char events[4096];
    return ::read(descriptor_, events, sizeof events) > 0;
  }

 private:
  int descriptor_;
};

class TreeCopy : public testing::Test {
 protected:
  // The tests also use relative paths such as "world" and "copy", which rely on the sandbox being
  // the current folder.
  Sandbox sandbox;
};

TEST_F(TreeCopy, LinksAreMadeAgainAndPipesAndSocketsAreLeftOutWithoutBeingOpened) {
  sandbox.write("outside/id_rsa", "secret");
  const Path outside_file = sandbox.write("outside-file", "secret");
  sandbox.write("world/level.dat", "level");
  sandbox.write("world/deep/region.mca", "region");

  struct Entry {
    const char* name;
    std::function<void(const Path&)> make;
    /// The link's target text in the copy; none for an entry that is left out with this line.
    std::optional<Path> link_target;
    const char* left_out_line;
  };
  // The order matters: the pipe and the socket are looked up below as entries 4 and 5. The
  // relative and dangling targets show that the link text is copied as it stands, neither resolved
  // nor checked.
  const Entry entries[] = {
      {"folder-link", [&](const Path& at) { fs::create_directory_symlink(sandbox.path("outside"), at); },
       sandbox.path("outside"), nullptr},
      {"file-link", [&](const Path& at) { fs::create_symlink(outside_file, at); }, outside_file, nullptr},
      {"home-link", [](const Path& at) { fs::create_directory_symlink("../../..", at); }, "../../..",
       nullptr},
      {"dangling-link", [](const Path& at) { fs::create_symlink("nowhere", at); }, "nowhere", nullptr},
      {"pipe", [](const Path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, std::nullopt,
       "복사하지 않은 항목 (이름 있는 파이프): world/deep/pipe"},
      {"socket", make_socket, std::nullopt, "복사하지 않은 항목 (소켓): world/deep/socket"},
  };
  OpenWatch opens;
  for (const Entry& entry : entries) {
    // The entries go one level down, so the recursion has to handle them and not just the top
    // folder.
    entry.make(Path("world/deep") / entry.name);
    if (!entry.link_target) opens.watch(Path("world/deep") / entry.name);
  }
  // The link targets are watched only after the sandbox has written them, so those writes raise no
  // event.
  opens.watch("outside");
  opens.watch("outside/id_rsa");
  opens.watch(outside_file);

  LeftOutLines left_out;
  must(copy_dir_recursive("world", "copy", &left_out));

  // This check has to come before the last line of the test, which reads outside/id_rsa itself and
  // would raise an event.
  EXPECT_FALSE(opens.saw_any());
  EXPECT_EQ(sandbox.read("copy/level.dat"), "level");
  EXPECT_EQ(sandbox.read("copy/deep/region.mca"), "region");
  for (const Entry& entry : entries) {
    const Path copied = Path("copy/deep") / entry.name;
    if (entry.link_target) {
      EXPECT_TRUE(fs::is_symlink(copied)) << entry.name;
      EXPECT_EQ(fs::read_symlink(copied), *entry.link_target) << entry.name;
    } else {
      EXPECT_FALSE(path_or_link_exists(copied)) << entry.name;
    }
  }
  EXPECT_THAT(left_out, UnorderedElementsAre(entries[4].left_out_line, entries[5].left_out_line));
  EXPECT_EQ(sandbox.read("outside/id_rsa"), "secret");
}

TEST_F(TreeCopy, TheCopiedFolderItselfIsFollowedAndALinkAtTheDestinationIsReplacedNotWrittenThrough) {
  sandbox.write("disk/world/level.dat", "level");
  sandbox.write("disk/world/region/r.mca", "region");
  // Only the folder named as the source is followed through a link; links found inside it are
  // copied as links.
  fs::create_directory_symlink(sandbox.path("disk/world"), "world");
  const Path outside_file = sandbox.write("outside-file", "secret");
  sandbox.write("outside/kept", "kept");
  fs::create_directories("copy");
  // Both links already stand where the copy wants to write. Following them would overwrite
  // outside-file and put r.mca into the outside folder, which the last two checks would show.
  fs::create_symlink(outside_file, "copy/level.dat");
  fs::create_directory_symlink(sandbox.path("outside"), "copy/region");

  must(copy_dir_recursive("world", "copy"));

  EXPECT_FALSE(fs::is_symlink("copy/level.dat"));
  EXPECT_EQ(sandbox.read("copy/level.dat"), "level");
  EXPECT_FALSE(fs::is_symlink("copy/region"));
  EXPECT_EQ(sandbox.read("copy/region/r.mca"), "region");
  EXPECT_EQ(sandbox.read(outside_file), "secret");
  EXPECT_THAT(sandbox.files_in("outside"), testing::ElementsAre("kept"));
}

TEST_F(TreeCopy, AFileCopyNeitherWaitsForAPipeNorCopiesIt) {
  sandbox.write("file", "content");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  ASSERT_EQ(::mkfifo("pipe-target", 0600), 0);
  // Error 22 is EINVAL. A plain open for reading would block here until some process opened the
  // pipe for writing, and the test would hang.
  EXPECT_EQ(error_of(copy_file_over("pipe", "copy")), "Invalid argument (os error 22)");
  EXPECT_FALSE(path_or_link_exists(sandbox.path("copy")));
  // No reader holds the pipe open, so a writer would wait.
  EXPECT_EQ(error_of(copy_file_over("file", "pipe-target")), "No such device or address (os error 6)");
}

}  // namespace
}  // namespace emberkeep::test
