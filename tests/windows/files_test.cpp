/*
 * Runs the file operations against real files in a scratch folder and checks both the outcome and
 * what is left on disk afterwards. GoogleTest builds a new fixture for each test, so no test sees
 * another's files. Failures come back as result values, and several checks tell a failed call from
 * a successful one whose answer is "no" or "nothing there".
 */
#include "platform/files.h"

#include <gmock/gmock.h>
#include <windows.h>

#include "platform/output_file.h"
#include "windows/scratch_folder.h"

// The Windows side of the file operations, in a folder whose name and entries are Hangul, as a player's
// server folders often are.
namespace emberkeep {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

// Turns a failed read into its error text in angle brackets, so a comparison fails with the reason
// shown instead of reading a value that isn't there.
std::string content_of(const Path& path) {
  Result<std::string> content = read_file(path);
  return content ? *content : "<" + content.error() + ">";
}

class WindowsFiles : public testing::Test {
 protected:
  // Must stay the first member: the paths below are initialised from it, in order of declaration.
  test::ScratchFolder scratch_;
  const Path folder_ = scratch_.path();
  // Only a path; a test that needs the folder creates it.
  const Path world_ = folder_ / L"\xc6d4\xb4dc";  // a folder "월드"
};

TEST_F(WindowsFiles, WritesReadsAndAppendsInPlace) {
  const Path file = folder_ / L"\xc124\xc815.txt";
  ASSERT_TRUE(write_file(file, "first\r\nline\n"));
  EXPECT_EQ(content_of(file), "first\r\nline\n") << "bytes stay as written, no line-end translation";
  ASSERT_TRUE(write_file(file, "short"));
  EXPECT_EQ(content_of(file), "short") << "writing again empties the file first";
  ASSERT_TRUE(append_to_file(file, "+more"));
  // Appending to a file that does not exist yet creates it.
  ASSERT_TRUE(append_to_file(folder_ / L"new.log", "x"));
  EXPECT_EQ(content_of(file), "short+more");
  EXPECT_EQ(content_of(folder_ / L"new.log"), "x");
  EXPECT_EQ(file_size_bytes(file), 10u);

  struct EndCase {
    size_t size;
    std::string expected;
  };
  // The file holds 10 bytes: 4 gives just its tail, 10 exactly all of it, and 99, more than there
  // is, also gives the whole file.
  for (const EndCase& end : {EndCase{4, "more"}, EndCase{10, "short+more"}, EndCase{99, "short+more"}}) {
    EXPECT_EQ(read_file_end(file, end.size), end.expected) << end.size;
  }
}

TEST_F(WindowsFiles, TellsAMissingFileFromAFailure) {
  // Windows has separate error codes for a missing file and a missing folder on the way to it;
  // both must count as "not present".
  for (const Path& missing : {folder_ / L"none.json", folder_ / L"no-folder" / L"none.json"}) {
    const Result<std::optional<std::string>> present = read_file_if_present(missing);
    // Two layers: the call itself succeeds, and the optional inside it is empty.
    ASSERT_TRUE(present) << present.error();
    EXPECT_EQ(*present, std::nullopt);
  }
  const Result<std::string> missing = read_file(folder_ / L"none.json");
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error(), HasSubstr("(os error 2)"));
  EXPECT_FALSE(read_file_size(folder_));
  EXPECT_FALSE(write_file(folder_ / L"no-folder" / L"x", "x"));
}

TEST_F(WindowsFiles, RenameReplacesTheTargetInOneStep) {
  const Path target = folder_ / L"servers.json";
  const Path temporary = folder_ / L"servers.json.tmp";
  ASSERT_TRUE(write_file(target, "old"));
  ASSERT_TRUE(write_file(temporary, "new"));
  // Flushed before the rename, so that the target's name never points to content that has not
  // reached the disk.
  ASSERT_TRUE(sync_to_disk(temporary));
  const Result<> renamed = rename_path(temporary, target);
  ASSERT_TRUE(renamed) << renamed.error();
  EXPECT_EQ(content_of(target), "new");
  EXPECT_FALSE(path_or_link_exists(temporary));
  EXPECT_TRUE(sync_to_disk(folder_)) << "a folder has nothing to flush, and is no error";
  EXPECT_FALSE(rename_path(temporary, target)) << "the temporary is gone";
}

TEST_F(WindowsFiles, CreatesFoldersOnceAndListsHangulNames) {
  EXPECT_EQ(create_folder_if_new(world_), true);
  EXPECT_EQ(create_folder_if_new(world_), false);
  // This checks that the call fails, since the parent is missing; the line above expects success
  // with the answer false.
  EXPECT_FALSE(create_folder_if_new(folder_ / L"a" / L"b"));
  ASSERT_TRUE(create_folders(folder_ / L"a" / L"b"));
  ASSERT_TRUE(write_file(world_ / L"\xb808\xbca8.dat", "level"));
  EXPECT_THAT(list_folder(world_).value_or(std::vector<Path>()), ElementsAre(world_ / L"\xb808\xbca8.dat"));
  // The order of the entries is left open here.
  EXPECT_THAT(list_folder(folder_).value_or(std::vector<Path>()),
              UnorderedElementsAre(world_, folder_ / L"a"));
  EXPECT_TRUE(is_folder(world_));
  EXPECT_TRUE(is_file(world_ / L"\xb808\xbca8.dat"));
}

TEST_F(WindowsFiles, CopiesWithoutLosingEitherFile) {
  const Path source = folder_ / L"server.jar";
  const Path copy = folder_ / L"\xbcf5\xc0ac.jar";
  ASSERT_TRUE(write_file(source, std::string(200'000, 'j')));
  EXPECT_EQ(copy_file_if_new(source, copy), true);
  EXPECT_EQ(content_of(copy), std::string(200'000, 'j'));
  // Different content makes a kept file distinguishable from one copied again.
  ASSERT_TRUE(write_file(copy, "mine"));
  EXPECT_EQ(copy_file_if_new(source, copy), false);
  EXPECT_EQ(content_of(copy), "mine") << "an existing file is kept";
  EXPECT_FALSE(copy_file_over(source, source));
  EXPECT_EQ(file_size_bytes(source), 200'000u) << "copying a file onto itself must not empty it";
  ASSERT_TRUE(copy_file_over(source, copy));
  EXPECT_EQ(file_size_bytes(copy), 200'000u);
  EXPECT_FALSE(copy_file_if_new(folder_ / L"none", folder_ / L"copy-of-none"));
  EXPECT_FALSE(path_or_link_exists(folder_ / L"copy-of-none")) << "a failed copy leaves nothing behind";
}

TEST_F(WindowsFiles, RemovesTreesWithReadOnlyFiles) {
  ASSERT_TRUE(create_folders(world_ / L"region"));
  const Path locked = world_ / L"region" / L"r.0.0.mca";
  ASSERT_TRUE(write_file(locked, "chunks"));
  // Windows refuses to delete a file with this attribute, so removing the tree has to deal with
  // it, here one level down.
  ASSERT_TRUE(::SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(write_file(world_ / L"level.dat", "x"));
  const Result<> removed = remove_tree(world_);
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_FALSE(path_or_link_exists(world_));
  EXPECT_TRUE(remove_tree(world_)) << "a missing tree is no error";
  EXPECT_TRUE(remove_file(folder_ / L"none"));
}

TEST_F(WindowsFiles, ReadsBackwardsInBlocksFromTheEnd) {
  const Path log = folder_ / L"latest.log";
  // 65536 + 10 = 65546 bytes, just over one block. Counted from the end, the first block starts at
  // offset 10 and holds 65526 times "a" and the 10 "b"; the second is the 10 bytes at the start.
  std::string content(64 * 1024, 'a');
  content += std::string(10, 'b');
  ASSERT_TRUE(write_file(log, content));
  std::vector<std::string> blocks;
  ASSERT_TRUE(read_file_backwards(log, [&](std::string_view block) {
    // Copied, because the view need not stay valid after the call.
    blocks.emplace_back(block);
    return true;
  }));
  const std::vector<std::string> expected = {content.substr(10), content.substr(0, 10)};
  // Compared inside EXPECT_TRUE so that a mismatch does not print 64 KiB of text.
  EXPECT_TRUE(blocks == expected) << "the last 64 KiB first, then the 10 bytes before them";
  blocks.clear();
  ASSERT_TRUE(read_file_backwards(log, [&](std::string_view block) {
    blocks.emplace_back(block);
    return false;
  }));
  EXPECT_EQ(blocks.size(), 1u) << "reading stops when the receiver has enough";
  EXPECT_FALSE(read_file_backwards(folder_, [](std::string_view) { return true; }));
}

TEST_F(WindowsFiles, OutputFileIsNewAndBinary) {
  const Path file = folder_ / L"\xbc31\xc5c5.zip";
  {
    // The inner scope destroys the output file before its content is read back.
    Result<OutputFile> output = OutputFile::create_new(file);
    ASSERT_TRUE(output) << output.error();
    // Text mode would write the line feed as CR LF, making four bytes out of three.
    ASSERT_TRUE(output->write("a\nb"));
  }
  EXPECT_EQ(content_of(file), "a\nb");
  EXPECT_FALSE(OutputFile::create_new(file)) << "something is there already";
  EXPECT_EQ(content_of(file), "a\nb");
}

}  // namespace
}  // namespace emberkeep
