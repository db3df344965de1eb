/*
 * Runs tree copies and moves on real files in a scratch folder and checks what arrives at the
 * target. A table of made-up entry shapes tests the choice of what to leave out without touching
 * the disk. For held files, a second thread closes the handle while the test thread is already
 * inside the copy or move, so the call passes only if it outlasts the hold.
 */
#include "platform/tree_copy.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "commands/storage/file_helpers.h"
#include "platform/windows/tree_entry_kind.h"
#include "windows/scratch_folder.h"

// Folder copies and moves on Windows: what a copy leaves out, and the moment's wait for a file that a virus
// scanner or the search indexer holds.
namespace emberkeep {
namespace {

using testing::ElementsAre;

// A failed read comes back as its error in angle brackets, so a comparison with the expected
// content fails and shows the reason.
std::string content_of(const Path& path) {
  Result<std::string> content = read_file(path);
  return content ? *content : "<" + content.error() + ">";
}

/// Opens a file or folder sharing only `sharing`, as a scanner may, and lets go of it after a moment.
class BriefHolder {
 public:
  // The handle is opened before the thread starts, so the hold is in place when the constructor
  // returns. Windows opens a folder this way only with FILE_FLAG_BACKUP_SEMANTICS.
  BriefHolder(const Path& path, DWORD sharing)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr)),
        release_([this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(150));
          ::CloseHandle(handle_);
        }) {}
  // The thread uses `this`, so the object must stay where it was built; deleting the copy also
  // leaves no implicit move.
  BriefHolder(const BriefHolder&) = delete;
  // Waits until the handle is closed, so nothing is held after the enclosing block. Destroying a
  // thread that was not joined would end the program.
  ~BriefHolder() { release_.join(); }

  // Tells whether the open succeeded, not whether the hold still lasts: the value stays after the
  // handle is closed.
  [[nodiscard]] bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  // Must stay declared before `release_`, as members are initialized in this order and the thread
  // reads the handle.
  HANDLE handle_;
  std::thread release_;
};

class WindowsTreeCopy : public testing::Test {
 protected:
  test::ScratchFolder scratch_;
  // Built from `scratch_`, so it has to be declared after it.
  const Path folder_ = scratch_.path();
};

TEST_F(WindowsTreeCopy, LeavesOutWhatLeadsElsewhereOrIsNoFileAndCopiesFilesThatKeepTheirDataInAReparsePoint) {
  constexpr DWORD k_reparse = FILE_ATTRIBUTE_REPARSE_POINT;
  struct Case {
    const char* what;
    EntryShape shape;
    // Empty for an entry that is to be copied.
    std::optional<LeftOutKind> left_out;
  };
  // The reparse attribute alone does not decide, the tag does: with the same attribute,
  // IO_REPARSE_TAG_SYMLINK gives Link while the OneDrive tag gives nothing. In the last row only
  // the `false` differs from the plain file, and that makes it a Device.
  const Case cases[] = {
      {"file", {FILE_ATTRIBUTE_NORMAL, 0, true}, std::nullopt},
      {"folder", {FILE_ATTRIBUTE_DIRECTORY, 0, true}, std::nullopt},
      {"symbolic link", {k_reparse, IO_REPARSE_TAG_SYMLINK, true}, LeftOutKind::Link},
      {"junction",
       {k_reparse | FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_MOUNT_POINT, true},
       LeftOutKind::Link},
      {"WSL link", {k_reparse, 0xA000001D, true}, LeftOutKind::Link},
      {"AF_UNIX socket", {k_reparse, 0x80000023, true}, LeftOutKind::Socket},
      {"WSL pipe", {k_reparse, 0x80000024, true}, LeftOutKind::Pipe},
      {"WSL device", {k_reparse, 0x80000025, true}, LeftOutKind::Device},
      {"OneDrive file", {k_reparse, 0x9000601A, true}, std::nullopt},
      {"deduplicated file", {k_reparse, 0x80000013, true}, std::nullopt},
      {"device", {FILE_ATTRIBUTE_NORMAL, 0, false}, LeftOutKind::Device},
  };
  for (const Case& entry : cases) EXPECT_EQ(left_out_kind(entry.shape), entry.left_out) << entry.what;
}

TEST_F(WindowsTreeCopy, CopiesATreeAndLeavesOutALinkInsideIt) {
  const Path world = folder_ / L"\xc6d4\xb4dc";  // "월드"
  ASSERT_TRUE(create_folders(world / L"region"));
  ASSERT_TRUE(write_file(world / L"level.dat", "level"));
  ASSERT_TRUE(write_file(world / L"region" / L"r.0.0.mca", "region"));
  ASSERT_TRUE(create_folders(folder_ / L"outside"));
  // Lies outside the copied tree, so it can turn up in the copy only if the link is followed.
  ASSERT_TRUE(write_file(folder_ / L"outside" / L"id_rsa", "secret"));
  // Windows makes links only for a user with the privilege (or in developer mode), and wine answers success
  // without making one: where there is none, the copy of plain files is still checked.
  const DWORD link_attributes =
      ::CreateSymbolicLinkW((world / L"out").c_str(), (folder_ / L"outside").c_str(),
                            SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)
          ? ::GetFileAttributesW((world / L"out").c_str())
          : INVALID_FILE_ATTRIBUTES;
  // INVALID_FILE_ATTRIBUTES has all bits set, so the reparse test alone would take a failed call
  // for a link.
  const bool linked =
      link_attributes != INVALID_FILE_ATTRIBUTES && (link_attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;

  LeftOutLines left_out;
  const Result<> copied = copy_dir_recursive(world, folder_ / L"copy", &left_out);
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(content_of(folder_ / L"copy" / L"level.dat"), "level");
  EXPECT_EQ(content_of(folder_ / L"copy" / L"region" / L"r.0.0.mca"), "region");
  EXPECT_FALSE(path_or_link_exists(folder_ / L"copy" / L"out" / L"id_rsa"));
  if (linked) {
    EXPECT_FALSE(path_or_link_exists(folder_ / L"copy" / L"out"));
    // The line starts at the copied folder's own name, here in UTF-8, not at the full path.
    EXPECT_THAT(left_out, ElementsAre("복사하지 않은 항목 (링크): \xec\x9b\x94\xeb\x93\x9c\\out"));
  } else {
    EXPECT_THAT(left_out, ElementsAre());
  }
}

TEST_F(WindowsTreeCopy, AFileHeldForAMomentIsCopiedAndMovedOnceLetGo) {
  const Path file = folder_ / L"level.dat";
  ASSERT_TRUE(write_file(file, "level"));
  {
    // Sharing nothing makes every other open of the file fail until the handle is closed.
    const BriefHolder holder(file, 0);
    ASSERT_TRUE(holder.holds());
    const Result<> copied = copy_file_over(file, folder_ / L"copy.dat");
    ASSERT_TRUE(copied) << copied.error();
  }
  {
    // Moving needs the deletion that this holder does not share.
    const BriefHolder holder(file, FILE_SHARE_READ);
    ASSERT_TRUE(holder.holds());
    const Result<> moved = rename_path(file, folder_ / L"moved.dat");
    ASSERT_TRUE(moved) << moved.error();
  }
  EXPECT_EQ(content_of(folder_ / L"moved.dat"), "level");
  EXPECT_EQ(content_of(folder_ / L"copy.dat"), "level");
}

TEST_F(WindowsTreeCopy, AFolderWithAFileHeldForAMomentIsMovedOnceLetGo) {
  const Path world = folder_ / L"world";
  ASSERT_TRUE(create_folders(world));
  ASSERT_TRUE(write_file(world / L"level.dat", "level"));
  {
    // The handle is on the folder itself, not on the file in it.
    const BriefHolder holder(world, FILE_SHARE_READ);
    ASSERT_TRUE(holder.holds());
    const Result<> moved = rename_path(world, folder_ / L"world-aside");
    ASSERT_TRUE(moved) << moved.error();
  }
  EXPECT_EQ(content_of(folder_ / L"world-aside" / L"level.dat"), "level");
  // Even an empty folder at the target must make the move fail, with no holder involved.
  ASSERT_TRUE(create_folders(folder_ / L"taken"));
  EXPECT_FALSE(rename_path(folder_ / L"world-aside", folder_ / L"taken"))
      << "no wait makes a folder replaceable";
}

}  // namespace
}  // namespace emberkeep
