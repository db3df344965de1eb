/*
 * Checks how shared state behaves when things go wrong: a lock whose holder throws, and servers
 * still running when the application state is destroyed.
 */
#include "commands/models/app_state.h"

#include <gtest/gtest.h>

#include <csignal>

#include "fixtures/support/sandbox.h"
#include "fixtures/support/script_server.h"

namespace emberkeep::test {
namespace {

TEST(Guarded, AHolderThatLeavesByAnExceptionPoisonsOnlyItsOwnLock) {
  Guarded<int> failed;
  Guarded<int> used_in_clean_up;
  struct CleanUp {
    Guarded<int>& value;
    // Takes and releases its lock while an exception is already unwinding, which must not poison
    // it.
    ~CleanUp() { *value.lock() = 2; }
  };
  try {
    const CleanUp clean_up{used_in_clean_up};
    const auto guard = must(failed.lock_unless_poisoned());
    *guard = 1;
    throw std::runtime_error("half way");
  } catch (const std::runtime_error&) {
  }

  // The plain lock ignores the poison and still shows the value written before the throw.
  EXPECT_EQ(*failed.lock(), 1);
  EXPECT_EQ(error_of(failed.lock_unless_poisoned()), "poisoned lock: another task failed inside");
  EXPECT_EQ(*must(used_in_clean_up.lock_unless_poisoned()), 2);
}

TEST(AppStateSlow, TeardownAsksEveryServerToStopAndForcesThoseThatDoNot) {
  const Sandbox sandbox;
  auto state = std::make_unique<AppState>();
  // Reads its input but never acts on a stop request, so only a kill ends it: 128 + 9 = 137.
  const auto deaf = run_script_as_server(*state, "deaf", "cat > /dev/null");
  const auto obedient = run_script_as_server(*state, "obedient", k_obedient_script);

  state.reset();

  EXPECT_EQ(must(deaf->try_wait()), 128 + SIGKILL);
  EXPECT_EQ(must(obedient->try_wait()), 0);
  EXPECT_TRUE(sandbox.exists("saved"));
}

}  // namespace
}  // namespace emberkeep::test
