#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace emberkeep {

/// Workers for tasks that may block for long: a task that finds every worker busy gets a new one, and waits
/// only when there are `max_workers` already. A worker that has had nothing to do for `idle_limit` ends.
class TaskPool {
 public:
  static constexpr std::chrono::seconds k_default_idle_limit{30};

  explicit TaskPool(size_t max_workers, std::chrono::milliseconds idle_limit = k_default_idle_limit)
      : max_workers_(max_workers), idle_limit_(idle_limit) {}
  ~TaskPool() { finish(); }

  /// Returns at once. `task` must not throw.
  void spawn(std::function<void()> task);

  /// Waits until every task has ended. No task may be spawned from then on.
  void finish();

  /// The workers that have not ended, busy or idle.
  [[nodiscard]] size_t worker_count();

 private:
  void work();
  /// Moves the calling worker's thread aside, to be joined by whoever comes next. With the lock held.
  void retire();

  const size_t max_workers_;
  const std::chrono::milliseconds idle_limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> workers_;
  /// Workers that have ended on their own, or are about to.
  std::vector<std::thread> retired_;
  size_t idle_workers_ = 0;
  bool finishing_ = false;
};

}  // namespace emberkeep
