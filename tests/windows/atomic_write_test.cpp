/*
 * Runs the atomic write functions against real files and checks both what the target holds
 * afterwards and what else is left in its folder. Each test gets its own fixture, so its own
 * scratch folder with a subfolder in it, and puts its files there. The success cases compare the
 * folder's whole listing, which catches any leftover under any name. The failure case checks the
 * reported step, the old state and the removed temporary.
 */
#include "commands/storage/atomic_write.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "windows/scratch_folder.h"

// Atomic writes on Windows, in a folder with a Hangul name, as a player's server folder often has.
namespace emberkeep {
namespace {

using Step = AtomicWriteFailure::Step;

std::string content_of(const Path& path) {
  Result<std::string> content = read_file(path);
  // A failed read returns its error in angle brackets, so a comparison fails with the cause in its
  // message.
  return content ? *content : "<" + content.error() + ">";
}

class WindowsAtomicWrite : public testing::Test {
 protected:
  test::ScratchFolder scratch_;
  // Built from scratch_, so it must stay declared after it: members are initialised in declaration
  // order.
  const Path folder_ = scratch_.path() / L"\xc11c\xbc84";  // "서버"
  void SetUp() override { ASSERT_TRUE(create_folders(folder_)); }
};

TEST_F(WindowsAtomicWrite, ReplacesTheContentAndLeavesNoTemporary) {
  const Path target = folder_ / L"servers.json";
  ASSERT_TRUE(write_file(target, "old"));
  ASSERT_TRUE(write_file(folder_ / L"servers.json.previous", "stale"));
  const Result<> written = write_json_atomic(target, std::vector<int>{1, 2});
  ASSERT_TRUE(written) << written.error();
  EXPECT_THAT(content_of(target), testing::HasSubstr("1"));
  // A listing that fails becomes an empty vector, which cannot match, so the error fails the test
  // too.
  EXPECT_THAT(list_folder(folder_).value_or(std::vector<Path>()), testing::ElementsAre(target))
      << "neither the temporary nor the stale previous copy is left";
}

TEST_F(WindowsAtomicWrite, JarsGoThroughAHiddenPartialBesideThem) {
  const Path jar = folder_ / L"\xd50c\xb7ec\xadf8\xc778.jar";  // "플러그인.jar"
  EXPECT_EQ(partial_file_beside(jar).parent_path(), folder_);
  EXPECT_THAT(partial_file_beside(jar).filename().wstring(), testing::StartsWith(L".emberkeep-"));
  ASSERT_TRUE(write_jar_atomic(jar, "PK"));
  const Path copy = folder_ / L"\xbcf5\xc0ac.jar";
  ASSERT_TRUE(copy_jar_atomic(jar, copy));
  EXPECT_EQ(content_of(copy), "PK");
  EXPECT_THAT(list_folder(folder_).value_or(std::vector<Path>()), testing::UnorderedElementsAre(jar, copy));
}

TEST_F(WindowsAtomicWrite, AFailedReplacementKeepsTheOldStateAndNamesItsStep) {
  // Windows moves no file over a folder, which makes the last step fail.
  const Path target = folder_ / L"world";
  // The inner folder gives the target content whose survival is checked below.
  ASSERT_TRUE(create_folders(target / L"region"));
  const auto written = write_file_atomic_by_steps(target, "new");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().step, Step::Replace);
  EXPECT_THAT(written.error().cause, testing::HasSubstr("(os error"));
  EXPECT_TRUE(is_folder(target / L"region"));
  EXPECT_FALSE(path_or_link_exists(folder_ / L"world.tmp")) << "the temporary is removed";

  // The parent folder "none" does not exist, so the write already fails at its first file and
  // never reaches Replace.
  const auto missing = write_file_atomic_by_steps(folder_ / L"none" / L"x.json", "new");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().step, Step::Create);
}

TEST_F(WindowsAtomicWrite, ReplacesAFileThatAReaderHoldsOpenForAMoment) {
  const Path target = folder_ / L"core.json";
  ASSERT_TRUE(write_file(target, "old"));
  // A reader such as another thread's read_file: all three sharing modes, released after a moment.
  const HANDLE reader =
      ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The jthread joins when it goes out of scope, even if an assertion below returns early; a plain
  // std::thread would end the program there.
  std::jthread release([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::CloseHandle(reader);
  });
  const Result<> written = write_file_atomic(target, "new");
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(content_of(target), "new");
}

}  // namespace
}  // namespace emberkeep
