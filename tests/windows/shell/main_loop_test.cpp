#include "shell/main_loop.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The main thread's loop on Windows' message queue.
namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

/// What a modal dialog does while it is shown: its own message loop, for a while.
void pump_messages_for(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    std::this_thread::sleep_for(5ms);
  }
}

TEST(WindowsMainLoop, RunsJobsFromEveryThreadInOrderAndOneAtATime) {
  MainLoop loop;
  std::mutex mutex;
  std::vector<std::string> ran;
  const auto record = [&](std::string what) {
    const std::lock_guard lock(mutex);
    ran.push_back(std::move(what));
  };
  loop.post([&] {
    record("first begins");
    loop.post([&] {
      record("second");
      loop.post([&] {
        record("last");
        loop.quit();
      });
    });
    // A job that shows a modal dialog lets that dialog's loop deliver messages; the next job still waits.
    pump_messages_for(200ms);
    record("first ends");
  });
  std::jthread other([&] {
    for (int job = 0; job < 100; ++job) loop.post([&, job] { record("other " + std::to_string(job)); });
  });
  other.join();
  loop.run();

  ASSERT_EQ(ran.size(), 104u);
  EXPECT_THAT(std::vector(ran.begin(), ran.begin() + 2), ElementsAre("first begins", "first ends"));
  for (int job = 0; job < 100; ++job) EXPECT_EQ(ran[2 + job], "other " + std::to_string(job));
  EXPECT_THAT(std::vector(ran.begin() + 102, ran.end()), ElementsAre("second", "last"));
}

TEST(WindowsMainLoop, AQuitBeforeRunEndsItAndDropsLaterJobs) {
  MainLoop loop;
  bool ran = false;
  loop.quit();
  loop.post([&] { ran = true; });
  loop.run();  // returns at once
  EXPECT_FALSE(ran);
}

TEST(WindowsMainLoop, AQuitFromAnotherThreadEndsAnIdleLoop) {
  MainLoop loop;
  std::jthread other([&] {
    std::this_thread::sleep_for(100ms);
    loop.quit();
  });
  const auto began = std::chrono::steady_clock::now();
  loop.run();
  EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
}

}  // namespace
}  // namespace emberkeep::test
