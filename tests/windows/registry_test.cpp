#include "commands/storage/registry.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <functional>
#include <thread>

#include "fixtures/support/sandbox.h"
#include "platform/environment.h"
#include "platform/windows/handle.h"
#include "windows/support/run_alone.h"

// The server list under the Windows folder lock: changes made at once by threads and by two processes all
// stay, which needs the lock to exclude another process and to be releasable by any thread.
namespace emberkeep::test {
namespace {

constexpr int k_rounds = 60;
constexpr const char* k_child_root = "EMBERKEEP_TEST_CHILD_DATA_ROOT";

/// Set by the other process when it begins its rounds, so that both processes' rounds overlap.
std::wstring started_event_name(const std::string& root) {
  return L"Local\\emberkeep-test-started-" + std::to_wstring(std::hash<std::string>()(root));
}

bool add_rounds() {
  bool is_whole = true;
  for (int round = 0; round < k_rounds; ++round) {
    is_whole &= update_servers([](auto& servers) { ++servers.back().ram_mb; }).has_value();
  }
  return is_whole;
}

TEST(WindowsRegistry, ChangesFromManyThreadsAreAllKept) {
  const Sandbox sandbox;
  constexpr int k_threads = 6;
  const uint32_t ram_before = sandbox.add_server("shared").ram_mb;
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < k_threads; ++thread)
      threads.emplace_back([] { EXPECT_TRUE(add_rounds()); });
  }
  EXPECT_EQ(must(load_servers()).back().ram_mb, ram_before + k_threads * k_rounds);
}

TEST(WindowsRegistry, ChangesFromTwoProcessesAreAllKept) {
  const Sandbox sandbox;
  const uint32_t ram_before = sandbox.add_server("shared").ram_mb;
  const ScopedVariable child_root(k_child_root, sandbox.root().string());
  const windows::Handle started(
      ::CreateEventW(nullptr, TRUE, FALSE, started_event_name(sandbox.root().string()).c_str()));
  ASSERT_TRUE(started);
  std::jthread other([&] { EXPECT_EQ(run_alone("WindowsRegistry.ChildProcessRounds"), 0); });
  ASSERT_EQ(::WaitForSingleObject(started.get(), 60'000), WAIT_OBJECT_0);
  EXPECT_TRUE(add_rounds());
  other.join();
  EXPECT_EQ(must(load_servers()).back().ram_mb, ram_before + 2 * k_rounds);
}

/// The other process of the test above; nothing to do when run by itself.
TEST(WindowsRegistry, ChildProcessRounds) {
  const std::optional<std::string> root = environment_variable(k_child_root);
  if (!root) GTEST_SKIP() << "run by ChangesFromTwoProcessesAreAllKept";
  const ScopedVariable data_root("EMBERKEEP_DATA_ROOT", root);
  const windows::Handle started(::OpenEventW(EVENT_MODIFY_STATE, FALSE, started_event_name(*root).c_str()));
  ASSERT_TRUE(started);
  ::SetEvent(started.get());
  ASSERT_TRUE(add_rounds());
}

}  // namespace
}  // namespace emberkeep::test
