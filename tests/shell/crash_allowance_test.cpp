/*
 * Hands CrashAllowance a row of computed times in rising order, so a minute's worth of crashes is
 * checked without waiting.
 */
#include "shell/crash_allowance.h"

#include <gmock/gmock.h>

namespace emberkeep {
namespace {

using namespace std::chrono_literals;

TEST(CrashAllowance, ReloadsThreeTimesWithinAMinuteAndAgainOnceTheOldestIsAMinuteOld) {
  const auto start = CrashAllowance::Clock::now();
  // Refused crashes use up nothing: at 60s the reload of 0s has expired, at 65s those of 10s, 20s
  // and 60s still count, and at 70s the one of 10s is gone.
  const std::pair<std::chrono::seconds, bool> ends[] = {
      {0s, true},   {10s, true}, {20s, true},  {30s, false},
      {59s, false}, {60s, true}, {65s, false}, {70s, true},
  };
  CrashAllowance allowance;
  for (const auto& [at, reloads] : ends)
    EXPECT_EQ(allowance.allows_reload(start + at), reloads) << at.count();
}

}  // namespace
}  // namespace emberkeep
