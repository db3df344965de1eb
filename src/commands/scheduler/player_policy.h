#pragma once

#include <cstdint>
#include <string>

#include "commands/models/results.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/result.h"

namespace emberkeep {

/// What a stop or restart does about the players online.
struct PolicyDecision {
  enum class Kind : uint8_t { Proceed, Delay, Cancel, LimitReached };
  Kind kind = Kind::Proceed;
  /// Why, for every kind but `Proceed`.
  std::string text;

  bool operator==(const PolicyDecision&) const = default;
};

/// The decision of the entry's player policy on the outcome of the player check. A count that cannot be
/// established counts as players online.
[[nodiscard]] PolicyDecision decide_player_policy(const ScheduleEntry& entry,
                                                  const Result<OnlinePlayers>& players);

}  // namespace emberkeep
