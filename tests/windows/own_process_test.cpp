/*
 * Starts this test program again as a child, lets that child restart into the fake server, and
 * judges the result from outside by the child's pipes, folder lock and exit code. The variable
 * named by k_locked_folder tells the child which folder to lock and also switches RestartingRun
 * on, which otherwise skips.
 */
#include "platform/own_process.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "fixtures/support/scoped_variable.h"
#include "platform/folder_lock.h"
#include "platform/spawn.h"
#include "platform/windows/wide_text.h"
#include "windows/scratch_folder.h"

// A restart on Windows: the new run gets the same streams and the mark, this run gives up its locks and
// waits, and whoever started this run sees the new run's exit code.
namespace emberkeep {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

constexpr const char* k_locked_folder = "EMBERKEEP_TEST_RESTART_LOCKED_FOLDER";

Path beside_this_program(const wchar_t* name) {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return Path(self).parent_path() / name;
}

// Gives whatever arrived when the pipe ends, fails or 1000 reads pass, so callers must check the
// text. Bytes read past `wanted` are returned too and are gone for the next call.
std::string read_until(const OutputPipe& pipe, std::string_view wanted) {
  std::string text;
  char buffer[256];
  for (int reads = 0; reads < 1000 && !text.contains(wanted); ++reads) {
    const Result<size_t> size = pipe.read(buffer);
    if (!size || *size == 0) break;
    text.append(buffer, *size);
  }
  return text;
}

TEST(WindowsOwnProcess, ARestartHandsTheStreamsAndTheLocksToTheNewRunAndEndsWithItsCode) {
  const test::ScratchFolder scratch;
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  SpawnedProcess child =
      *spawn_process({.program = windows::utf8_of_path(self),
                      .arguments = {"--gtest_filter=WindowsOwnProcess.RestartingRun"},
                      .environment = {{k_locked_folder, windows::utf8_of_path(scratch.path())}}});
  // The new run is the fake server, which greets and then answers.
  EXPECT_THAT(read_until(child.standard_output, "ready\r\n"), HasSubstr("ready\r\n"));
  // Tried only after "ready", when the child has already held the lock and restarted.
  EXPECT_TRUE(FolderLock::try_lock(scratch.path(), 5s)) << "the old run gave its lock up";
  EXPECT_TRUE(child.process->write_input("env EMBERKEEP_RESTARTED\nsay done\nexit 5\n"));
  EXPECT_EQ(read_until(child.standard_output, "done\r\n"), "1\r\ndone\r\n") << "marked as a restart";
  // A failed wait and a timeout both become nullopt, so neither passes for 5.
  EXPECT_EQ(child.process->wait_for(20s).value_or(std::nullopt), std::optional(5));
}

TEST(WindowsOwnProcess, RestartingRun) {
  const char* folder = std::getenv(k_locked_folder);
  if (folder == nullptr)
    GTEST_SKIP() << "run by ARestartHandsTheStreamsAndTheLocksToTheNewRunAndEndsWithItsCode";
  ASSERT_FALSE(take_restart_mark());
  // Static, so that leaving the test body does not release the lock.
  static std::optional<FolderLock> lock = FolderLock::try_lock(windows::path_from_utf8(folder), 0s);
  ASSERT_TRUE(lock);
  // Returns only when the restart failed, hence the unconditional FAIL.
  const std::string cause = restart_process(beside_this_program(L"windows_fake_server.exe"), {});
  FAIL() << "no restart: " << cause;
}

TEST(WindowsOwnProcess, TheRestartMarkIsTakenOnce) {
  const test::ScopedVariable mark("EMBERKEEP_RESTARTED", "1");
  EXPECT_TRUE(take_restart_mark());
  EXPECT_FALSE(take_restart_mark());
  // With no buffer the call gives the size needed, 2 for "1" with its terminator; 0 means the
  // variable is gone.
  EXPECT_EQ(::GetEnvironmentVariableW(L"EMBERKEEP_RESTARTED", nullptr, 0), 0U)
      << "nor does a program started later get it";
}

}  // namespace
}  // namespace emberkeep
