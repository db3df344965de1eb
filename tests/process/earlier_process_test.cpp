#include "platform/earlier_process.h"

#include <gmock/gmock.h>

#include <thread>

#include "fixtures/fake_server/fake_server.h"
#include "platform/folder_lock.h"
#include "platform/spawn.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;

constexpr auto k_patience = 30s;

TEST(EarlierProcess, IsFoundOnlyWithItsStartTimeAndEndsWithTheLastOfItsGroup) {
  const Sandbox sandbox;
  // The leader ends on the signal to end; its helper ignores it and outlives it.
  const auto child = must(spawn_process(
      {.program = "sh",
       .arguments = {
           "-c", "(trap '' TERM; sleep 100) & echo $! > helper.tmp; mv helper.tmp helper.pid; sleep 100"}}));
  ASSERT_TRUE(wait_for([&] { return sandbox.exists("helper.pid"); }));
  const ProcessIdentity leader = child.process->identity().value();

  ProcessIdentity later = leader;
  ++later.start_time;
  EXPECT_EQ(find_process_group(later), nullptr) << "a process that began at another time is another process";
  const auto found = find_process_group(leader);
  ASSERT_NE(found, nullptr);
  EXPECT_FALSE(found->has_input());
  EXPECT_EQ(found->identity(), leader);

  must(found->terminate());
  EXPECT_EQ(must(found->wait_for(500ms)), std::nullopt) << "the helper still runs";
  EXPECT_TRUE(is_process_alive(sandbox.path("helper.pid")));

  must(found->kill());
  EXPECT_EQ(must(found->wait_for(k_patience)), 0);
  EXPECT_EQ(must(child.process->wait_for(k_patience)), 128 + SIGTERM);
  EXPECT_EQ(find_process_group(leader), nullptr);
  must(found->kill());  // an ended group is signalled no more
}

TEST(DataRootLock, IsRefusedWhileHeldAndWaitedForWithPatience) {
  const Sandbox sandbox;
  std::optional<FolderLock> held(std::in_place, sandbox.root());
  EXPECT_FALSE(FolderLock::try_lock(sandbox.root(), 0ms));

  std::jthread releaser([&] {
    std::this_thread::sleep_for(300ms);
    held.reset();
  });
  EXPECT_TRUE(FolderLock::try_lock(sandbox.root(), k_patience));
  EXPECT_TRUE(FolderLock::try_lock(sandbox.path("missing"), 0ms))
      << "a folder that cannot be locked holds nothing";
}

}  // namespace
}  // namespace emberkeep::test
