/*
 * Takes locks on a real scratch folder and probes them with further attempts, mostly with no
 * patience at all, so that a refusal shows at once. A lock lasts as long as its FolderLock object,
 * so scopes, temporaries and an optional decide when it is released.
 */
#include "platform/folder_lock.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <thread>

#include "windows/scratch_folder.h"

// The folder lock on Windows, where a folder cannot be locked itself: every spelling of a folder must reach
// the same lock, and a lock must be releasable from another thread, as the data root's is.
namespace emberkeep {
namespace {

using namespace std::chrono_literals;

class WindowsFolderLock : public testing::Test {
 protected:
  test::ScratchFolder scratch_;
  const Path folder_ = scratch_.path() / L"\xc11c\xbc84";  // "서버"
  // Creates the folder along with a subfolder, which the tests use as a detour in a path and as a
  // folder of its own.
  void SetUp() override { std::filesystem::create_directories(folder_ / L"world"); }
};

TEST_F(WindowsFolderLock, RefusesWhileHeldAndIsWaitedForUntilAnotherThreadReleasesIt) {
  // In an optional, so that the other thread can end the lock with reset().
  std::optional<FolderLock> held(std::in_place, folder_);
  // Asked from the very thread that holds the lock: even the holder is refused a second one.
  EXPECT_FALSE(FolderLock::try_lock(folder_, 0ms));
  EXPECT_FALSE(FolderLock::try_lock(folder_, 120ms)) << "patience runs out while the lock is held";

  std::jthread releaser([&] {
    std::this_thread::sleep_for(200ms);
    held.reset();
  });
  // Released after about 200 ms, far within the 10 s. The lock gained here is a temporary and ends
  // with this statement, which leaves it free for the last check.
  EXPECT_TRUE(FolderLock::try_lock(folder_, 10s));
  releaser.join();
  EXPECT_TRUE(FolderLock::try_lock(folder_, 0ms)) << "a released lock can be taken again";
}

TEST_F(WindowsFolderLock, EverySpellingOfTheFolderIsTheSameLock) {
  std::wstring upper = folder_.wstring();
  std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
  // A trailing separator, a step down and back up, other letter case, and a "." component.
  const Path spellings[] = {
      folder_.wstring() + L"\\",
      folder_ / L"world" / L"..",
      Path(upper),
      folder_.wstring() + L"\\.\\",
  };
  const FolderLock held(folder_);
  for (const Path& spelling : spellings) {
    EXPECT_FALSE(FolderLock::try_lock(spelling, 0ms)) << spelling.string();
  }
  EXPECT_TRUE(FolderLock::try_lock(folder_ / L"world", 0ms)) << "a folder inside is another folder";
  EXPECT_TRUE(FolderLock::try_lock(scratch_.path(), 0ms)) << "and so is the folder above";
}

TEST_F(WindowsFolderLock, PutsNothingInTheFolderAndHoldsNothingWhereThereIsNoFolder) {
  {
    const FolderLock held(folder_);
    std::vector<Path> entries(std::filesystem::directory_iterator(folder_), {});
    EXPECT_EQ(entries.size(), 1u) << "only the world folder";
  }
  const Path missing = folder_ / L"missing";
  std::ofstream(folder_ / L"server.properties") << "motd=x\n";
  for (const Path& place : {missing, folder_ / L"server.properties"}) {
    // Stays alive during the second attempt, whose success shows that the first object holds
    // nothing.
    const std::optional<FolderLock> first = FolderLock::try_lock(place, 0ms);
    EXPECT_TRUE(first) << place.string();
    EXPECT_TRUE(FolderLock::try_lock(place, 0ms)) << place.string() << ": no lock was taken";
  }
}

}  // namespace
}  // namespace emberkeep
