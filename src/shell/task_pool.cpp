#include "shell/task_pool.h"

#include <system_error>
#include <utility>

namespace emberkeep {

void TaskPool::spawn(std::function<void()> task) {
  const std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  if (tasks_.size() > idle_workers_ && workers_.size() < max_workers_) {
    try {
      workers_.emplace_back(&TaskPool::work, this);
    } catch (const std::system_error&) {
      // The system has no thread to spare: the task waits for the next free worker.
    }
  }
  wake_.notify_one();
}

void TaskPool::finish() {
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : std::exchange(workers_, {})) worker.join();
}

void TaskPool::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    ++idle_workers_;
    wake_.wait(lock, [&] { return !tasks_.empty() || finishing_; });
    --idle_workers_;
    if (tasks_.empty()) return;

    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    std::exchange(task, nullptr)();
    lock.lock();
  }
}

}  // namespace emberkeep
