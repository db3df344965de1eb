#pragma once

#include <chrono>
#include <optional>

// When a script server's script is left on its own.
namespace emberkeep {

/// Tells from a series of looks at a script server whether its script has run no program for `limit` without
/// a break: its server has then ended, and the script may wait for a key at its end (cmd's `pause`). A
/// program seen again, as when a script starts its server anew in a loop, starts the count over.
class LoneScriptClock {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LoneScriptClock(Clock::duration limit) : limit_(limit) {}

  /// Takes one look, made at `now`: whether only the script was left. True once it has been alone for the
  /// whole limit.
  [[nodiscard]] bool has_been_alone_long_enough(bool is_alone, Clock::time_point now);

 private:
  Clock::duration limit_;
  std::optional<Clock::time_point> alone_since_;
};

}  // namespace emberkeep
