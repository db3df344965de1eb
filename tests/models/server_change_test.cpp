/*
 * Drives the busy marks that AppState keeps per server id. A successful claim puts an entry in
 * busy_server_ids and hands back an object; when the last holder goes, so does the entry. The
 * refusal text depends on the mark already there, so the tests take claims in a chosen order and
 * use inner scopes to decide when they end, then look at the table itself.
 */
#include "commands/models/server_change.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

TEST(ServerChange, OneServerHasOneMarkAtATime) {
  AppState state;
  {
    auto first = must(claim_server_for_change(state, "alpha", "runs", k_replacing_files));
    EXPECT_EQ(error_of(claim_server_for_change(state, "alpha", "runs", k_making_backup)), k_server_busy);
    EXPECT_EQ(error_of(claim_server(state, "alpha", k_saving_settings)), k_server_busy);
    const auto beta = must(claim_server_for_change(state, "beta", "runs", k_making_backup));
    EXPECT_EQ(error_of(claim_server(state, "beta", k_replacing_files)), k_making_backup.refusal);

    // A moved mark is given up once, by its last holder.
    ServerChangeClaim moved = std::move(first);
    { const ServerChangeClaim dropped = std::move(moved); }
    // Claiming alpha again works because dropped has just ended. first and moved still exist but
    // hold nothing.
    auto again = must(claim_server_for_change(state, "alpha", "runs", k_deleting_server));
    // Assigning over a live claim gives up alpha's mark, so the table shows beta and gamma alone.
    again = must(claim_server_for_change(state, "gamma", "runs", k_deleting_server));
    EXPECT_THAT(*state.busy_server_ids.lock(),
                testing::ElementsAre(testing::Key("beta"), testing::Key("gamma")));
  }
  EXPECT_THAT(*state.busy_server_ids.lock(), testing::IsEmpty());
}

TEST(ServerChange, AStartComesInBesideABackupAloneAndHoldsOffEveryChange) {
  AppState state;
  {
    const auto backup = must(claim_server(state, "alpha", k_making_backup));
    const auto start = must(claim_server_for_start(state, "alpha"));
    // With a backup and a start both on alpha, the backup's refusal is the one reported.
    EXPECT_EQ(error_of(claim_server_for_start(state, "alpha")), k_making_backup.refusal);
    EXPECT_EQ(error_of(claim_server(state, "alpha", k_replacing_files)), k_making_backup.refusal);
    { const auto scheduled = must(claim_server(state, "beta", k_running_scheduled_backup)); }
    // The scheduled backup on beta ended with its braces, so the next refusal names the start.
    const auto starting = must(claim_server_for_start(state, "beta"));
    EXPECT_EQ(error_of(claim_server_for_start(state, "beta")), k_server_starting);
    const auto scheduled = must(claim_server(state, "gamma", k_running_schedule));
    EXPECT_EQ(error_of(claim_server_for_start(state, "gamma")), k_running_schedule.refusal);
  }
  {
    // The backup ends before the start: the start still holds the server.
    auto backup = must(claim_server(state, "alpha", k_making_backup));
    const auto start = must(claim_server_for_start(state, "alpha"));
    // Moving the variable on to beta is what ends alpha's backup.
    backup = must(claim_server(state, "beta", k_making_backup));
    EXPECT_EQ(error_of(claim_server(state, "alpha", k_replacing_files)), k_server_starting);
  }
  EXPECT_THAT(*state.busy_server_ids.lock(), testing::IsEmpty());
}

TEST(ServerChange, ARunningServerOrAPoisonedTableIsRefused) {
  AppState state;
  state.running_servers.lock()->try_emplace("alpha");
  EXPECT_EQ(error_of(claim_server_for_change(state, "alpha", "서버 실행 중", k_changing_plugins)),
            "서버 실행 중");
  // A refused claim must leave no mark, or the server would stay busy.
  EXPECT_THAT(*state.busy_server_ids.lock(), testing::IsEmpty());

  try {
    const auto table = state.running_servers.lock();
    // Throwing while table is held poisons the lock; beta is refused although it does not run.
    throw std::runtime_error("a holder fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(error_of(claim_server_for_change(state, "beta", "runs", k_changing_plugins)),
            "poisoned lock: another task failed inside");
  state.running_servers.lock()->clear();
}

}  // namespace
}  // namespace emberkeep::test
