#pragma once

#include <chrono>
#include <deque>

namespace emberkeep {

/// Decides whether a page whose process has ended is loaded again: up to `k_reloads_per_window` times within
/// any `k_window`; an end beyond that is one too many, and the page stays down.
class CrashAllowance {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int k_reloads_per_window = 3;
  static constexpr std::chrono::minutes k_window{1};

  /// Records an end at `now` and answers whether the page may be loaded again.
  [[nodiscard]] bool allows_reload(Clock::time_point now);

 private:
  std::deque<Clock::time_point> reloads_;
};

}  // namespace emberkeep
