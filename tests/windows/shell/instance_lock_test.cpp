/*
 * Checks that one process at a time can hold a data root. Where a second process is needed, the
 * test puts the root, the patience and a crash flag into environment variables and runs this same
 * program again with only OtherProcess selected. That run tries the lock and answers with its exit
 * code. The variables are shared by all such runs, so they are set anew before each one.
 */
#include "main/instance_lock.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/windows/handle.h"
#include "windows/scratch_folder.h"
#include "windows/support/run_alone.h"

// One run per data root on Windows: the named mutex across processes, whatever the spelling of the folder.
namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// While this is unset, OtherProcess skips itself.
constexpr wchar_t k_root_variable[] = L"EMBERKEEP_TEST_LOCK_ROOT";
constexpr wchar_t k_patience_variable[] = L"EMBERKEEP_TEST_LOCK_PATIENCE_MS";
constexpr wchar_t k_crash_variable[] = L"EMBERKEEP_TEST_LOCK_CRASH";
constexpr int k_got_it = 0;
// Differs from googletest's 1 for a failure, from the 7 of a crash and from run_alone's -1.
constexpr int k_refused = 3;

std::wstring variable(const wchar_t* name) {
  wchar_t value[32768] = {};
  // The buffer holds the longest value Windows allows, 32767 characters, and its null. An unset
  // variable gives length 0 and so an empty string.
  const DWORD length = ::GetEnvironmentVariableW(name, value, 32768);
  return std::wstring(value, length);
}

/// Another process that tries to lock `root` for `patience` (and with `crash`, then ends at once without
/// giving the lock back); its exit code, or -1.
int lock_in_another_process(const std::wstring& root, std::chrono::milliseconds patience,
                            bool crash = false) {
  ::SetEnvironmentVariableW(k_root_variable, root.c_str());
  ::SetEnvironmentVariableW(k_patience_variable, std::to_wstring(patience.count()).c_str());
  ::SetEnvironmentVariableW(k_crash_variable, crash ? L"1" : nullptr);
  // The child copies the environment when it is created, so the variables must be set by now, and
  // clearing the root afterwards does not reach it.
  const int code = run_alone("WindowsInstanceLock.OtherProcess");
  ::SetEnvironmentVariableW(k_root_variable, nullptr);
  return code;
}

TEST(WindowsInstanceLock, EverySpellingOfAFolderIsOneName) {
  const ScratchFolder scratch;
  const std::filesystem::path root = scratch.path() / L"\xb370\xc774\xd130";  // Hangul
  std::filesystem::create_directories(root / L"inner");
  std::filesystem::create_directories(scratch.path() / L"other");
  const std::wstring name = instance_mutex_name(root);
  EXPECT_THAT(name, ::testing::StartsWith(L"Local\\emberkeep-instance-"));
  // "Local\" has 6 characters, so the search starts behind it. Windows allows no further backslash
  // in the name of a mutex, so a path could not stand there unchanged.
  EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos);

  std::wstring upper = root.wstring();
  ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  // These differ in case, in a trailing separator or in dots; inner was created above so that
  // going through it leads back to root.
  const std::filesystem::path spellings[] = {upper, root.wstring() + L"\\", root / L"inner" / L"..",
                                             root / L".", root.wstring() + L"/"};
  for (const auto& spelling : spellings) EXPECT_EQ(instance_mutex_name(spelling), name) << spelling;
  EXPECT_NE(instance_mutex_name(scratch.path() / L"other"), name);
  EXPECT_NE(instance_mutex_name(root / L"inner"), name);
}

TEST(WindowsInstanceLock, ASecondProcessIsRefusedWhileTheFirstHoldsTheDataRoot) {
  const ScratchFolder scratch;
  std::wstring upper = scratch.path().wstring() + L"\\";
  ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  {
    // The lock lives until the end of this scope, after which the spelling that was refused inside
    // it must succeed.
    const auto held = InstanceLock::try_lock(scratch.path(), 0ms);
    ASSERT_TRUE(held);
    EXPECT_EQ(lock_in_another_process(scratch.path().wstring(), 0ms), k_refused);
    EXPECT_EQ(lock_in_another_process(upper, 300ms), k_refused);
    const ScratchFolder elsewhere;
    EXPECT_EQ(lock_in_another_process(elsewhere.path().wstring(), 0ms), k_got_it);
  }
  EXPECT_EQ(lock_in_another_process(upper, 0ms), k_got_it);
}

TEST(WindowsInstanceLock, ARestartWaitsForItsPredecessorWithinItsPatience) {
  const ScratchFolder scratch;
  std::optional<InstanceLock> held = InstanceLock::try_lock(scratch.path(), 0ms);
  ASSERT_TRUE(held);
  const auto began = Clock::now();
  int code = -1;
  // The call blocks until the other process exits, so it runs on its own thread while this one
  // keeps the lock. The join below comes before code is read.
  std::jthread successor([&] { code = lock_in_another_process(scratch.path().wstring(), 20s); });
  std::this_thread::sleep_for(700ms);
  held.reset();
  successor.join();
  EXPECT_EQ(code, k_got_it);
  EXPECT_GE(Clock::now() - began, 700ms);
}

TEST(WindowsInstanceLock, ARunThatCrashedLeavesTheDataRootFree) {
  const ScratchFolder scratch;
  // 7 is returned only after the lock was obtained, so it proves that the process died as the
  // holder.
  ASSERT_EQ(lock_in_another_process(scratch.path().wstring(), 0ms, /*crash=*/true), 7);
  EXPECT_TRUE(InstanceLock::try_lock(scratch.path(), 0ms));
}

/// The other process of the tests above; nothing to do when run by itself.
TEST(WindowsInstanceLock, OtherProcess) {
  const std::wstring root = variable(k_root_variable);
  if (root.empty()) GTEST_SKIP() << "run by the tests above";
  const auto patience = std::chrono::milliseconds(std::stoll(variable(k_patience_variable)));
  const auto lock = InstanceLock::try_lock(root, patience);
  // TerminateProcess discards what stdio still buffers, and it runs no destructors, so the lock
  // object never gets to release anything.
  std::fflush(stdout);
  if (lock && !variable(k_crash_variable).empty()) ::TerminateProcess(::GetCurrentProcess(), 7);
  ::ExitProcess(lock ? k_got_it : k_refused);
}

}  // namespace
}  // namespace emberkeep::test
