/*
 * Checks how TaskPool grows and shrinks: workers appear for waiting tasks, end after the given
 * idle time, and are reused while tasks keep coming. The last test calls finish() while workers
 * may be ending by themselves, and expects no task to be lost.
 */
#include "shell/task_pool.h"

#include <gmock/gmock.h>

#include <atomic>
#include <fstream>
#include <future>
#include <latch>
#include <string>

#include "fixtures/support/wait_for.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;

/// The threads of this process, where the system tells; none elsewhere.
std::optional<int> thread_count() {
#ifdef __linux__
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The 8 skips "Threads:", and stoi passes over the blanks before the number.
    if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
  }
#endif
  return std::nullopt;
}

TEST(TaskPool, IdleWorkersEndAndNewTasksStillGetOne) {
  constexpr int k_tasks = 20;
  // Taken before the pool exists, so that equality later means all its threads are gone. Where the
  // count is unknown, two empty values compare equal and the check passes.
  const auto threads_before = thread_count();
  TaskPool pool(64, 50ms);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Tasks that wait for each other need a worker each.
    std::latch all_started(k_tasks);
    std::atomic<int> done = 0;
    for (int task = 0; task < k_tasks; ++task) {
      pool.spawn([&] {
        all_started.arrive_and_wait();
        ++done;
      });
    }
    ASSERT_TRUE(wait_for([&] { return done == k_tasks; }));
    EXPECT_TRUE(wait_for([&] { return pool.worker_count() == 0; }, 10s));
    EXPECT_TRUE(wait_for([&] { return thread_count() == threads_before; }, 10s));
  }
}

TEST(TaskPool, AWorkerThatIsKeptBusyStays) {
  // Twenty pauses of 20 ms exceed the idle time of 100 ms in total, but no single one does, so
  // each task must renew the worker's time.
  TaskPool pool(4, 100ms);
  for (int task = 0; task < 20; ++task) {
    std::promise<void> ran;
    auto ran_future = ran.get_future();
    pool.spawn([&] { ran.set_value(); });
    ASSERT_EQ(ran_future.wait_for(10s), std::future_status::ready);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(pool.worker_count(), 1U);
  }
}

TEST(TaskPool, FinishesWhileWorkersAreEndingOnTheirOwn) {
  for (int round = 0; round < 50; ++round) {
    // Idle times of 0 to 4 ms meet pauses of 0 to 6 ms, so that finish() comes before, during and
    // after the workers' own end.
    TaskPool pool(8, std::chrono::milliseconds(round % 5));
    std::atomic<int> done = 0;
    for (int task = 0; task < 8; ++task) pool.spawn([&] { ++done; });
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 7));
    // The count is read right after this call, so finish() must have waited for all eight tasks.
    pool.finish();
    EXPECT_EQ(done, 8);
  }
}

}  // namespace
}  // namespace emberkeep::test
