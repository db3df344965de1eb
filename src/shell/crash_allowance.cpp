/*
 * Keeps the times of granted reloads, oldest first, and refuses while the window is full.
 */
#include "shell/crash_allowance.h"

namespace emberkeep {

bool CrashAllowance::allows_reload(Clock::time_point now) {
  while (!reloads_.empty() && now - reloads_.front() >= k_window) reloads_.pop_front();
  // A refused end is not recorded, so it does not prolong the refusal.
  if (std::ssize(reloads_) >= k_reloads_per_window) return false;
  reloads_.push_back(now);
  return true;
}

}  // namespace emberkeep
