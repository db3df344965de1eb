#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace emberkeep {

/// Workers for tasks that may block for long: a task that finds every worker busy gets a new one, and waits
/// only when there are `max_workers` already.
class TaskPool {
 public:
  explicit TaskPool(size_t max_workers) : max_workers_(max_workers) {}
  ~TaskPool() { finish(); }

  /// Returns at once. `task` must not throw.
  void spawn(std::function<void()> task);

  /// Waits until every task has ended. No task may be spawned from then on.
  void finish();

 private:
  void work();

  const size_t max_workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> workers_;
  size_t idle_workers_ = 0;
  bool finishing_ = false;
};

}  // namespace emberkeep
