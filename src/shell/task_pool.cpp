/*
 * Runs tasks on threads that are started on demand and end when idle. `spawn` queues a task that a
 * worker takes in `work`; an idle worker puts its own thread into `retired_`, since a thread
 * cannot join itself, and a later `spawn`, `retire` or `finish` joins it.
 */
#include "shell/task_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace emberkeep {
namespace {

void join_all(std::vector<std::thread> threads) {
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

void TaskPool::spawn(std::function<void()> task) {
  std::vector<std::thread> ended;
  {
    const std::lock_guard lock(mutex_);
    ended = std::exchange(retired_, {});
    tasks_.push_back(std::move(task));
    // An idle worker that was notified but has not woken still counts as idle, so the queue's
    // length is compared: with two idle, the third waiting task starts a worker.
    if (tasks_.size() > idle_workers_ && workers_.size() < max_workers_) {
      try {
        workers_.emplace_back(&TaskPool::work, this);
      } catch (const std::system_error&) {
        // The system has no thread to spare: the task waits for the next free worker.
      }
    }
    wake_.notify_one();
  }
  // Joined without the lock, which an ending worker may still hold.
  join_all(std::move(ended));
}

void TaskPool::finish() {
  std::vector<std::thread> threads;
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
    threads = std::exchange(workers_, {});
    for (std::thread& ended : std::exchange(retired_, {})) threads.push_back(std::move(ended));
  }
  wake_.notify_all();
  join_all(std::move(threads));
}

size_t TaskPool::worker_count() {
  const std::lock_guard lock(mutex_);
  return workers_.size();
}

void TaskPool::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    ++idle_workers_;
    const bool woken = wake_.wait_for(lock, idle_limit_, [&] { return !tasks_.empty() || finishing_; });
    --idle_workers_;
    if (!woken) return retire();
    // Reached only when finishing, so tasks still queued are run first.
    if (tasks_.empty()) return;

    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    // The exchange destroys the task, with all that it captured, before the worker locks again or
    // idles.
    std::exchange(task, nullptr)();
    lock.lock();
  }
}

void TaskPool::retire() {
  const auto self = std::ranges::find(workers_, std::this_thread::get_id(), &std::thread::get_id);
  // Those before it have ended or are ending: they need the lock no more.
  join_all(std::exchange(retired_, {}));
  retired_.push_back(std::move(*self));
  workers_.erase(self);
}

}  // namespace emberkeep
