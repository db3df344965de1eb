#include "commands/models/server_change.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

TEST(ServerChange, OneServerHasOneMarkAtATime) {
  AppState state;
  {
    auto first = must(claim_server_for_change(state, "alpha", "runs"));
    EXPECT_EQ(error_of(claim_server_for_change(state, "alpha", "runs")), k_server_busy);
    EXPECT_EQ(try_claim_server(state, "alpha"), std::nullopt);
    must(claim_server_for_change(state, "beta", "runs"));

    // A moved mark is given up once, by its last holder.
    ServerChangeClaim moved = std::move(first);
    { const ServerChangeClaim dropped = std::move(moved); }
    auto again = must(claim_server_for_change(state, "alpha", "runs"));
    again = must(claim_server_for_change(state, "gamma", "runs"));
    EXPECT_THAT(*state.busy_server_ids.lock(), testing::ElementsAre("gamma"));
  }
  EXPECT_THAT(*state.busy_server_ids.lock(), testing::IsEmpty());
}

TEST(ServerChange, ARunningServerOrAPoisonedTableIsRefused) {
  AppState state;
  state.running_servers.lock()->try_emplace("alpha");
  EXPECT_EQ(error_of(claim_server_for_change(state, "alpha", "서버 실행 중")), "서버 실행 중");
  EXPECT_THAT(*state.busy_server_ids.lock(), testing::IsEmpty());

  try {
    const auto table = state.running_servers.lock();
    throw std::runtime_error("a holder fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(error_of(claim_server_for_change(state, "beta", "runs")),
            "poisoned lock: another task failed inside");
  state.running_servers.lock()->clear();
}

}  // namespace
}  // namespace emberkeep::test
