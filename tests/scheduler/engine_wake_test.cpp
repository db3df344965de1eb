#include <gmock/gmock.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "commands/models/json_writer.h"
#include "commands/scheduler/engine_wake.h"
#include "commands/scheduler/schedule_commands.h"
#include "scheduler/engine_fixture.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using testing::IsEmpty;

const Instant k_due = at("2024-05-01T09:00:00Z");

using EngineWake = EngineTest;

TEST_F(EngineWake, TheNextWakeIsTheNearestDueInstantOrAnnouncementMomentWithinASecond) {
  ScheduleEntry stop = entry("stop", ScheduleAction::Stop, k_due);
  stop.announcements = {.enabled = true, .offsets_seconds = {600, 60}};
  ScheduleEntry announced = stop;
  announced.sent_announcement_offsets_seconds = {600, 60};
  ScheduleEntry off = entry("off", ScheduleAction::Start, shifted(k_due, -30));
  off.enabled = false;
  struct Case {
    std::vector<ScheduleEntry> schedules;
    Instant after;
    Instant wake;
  };
  const Case cases[] = {
      // Nothing near: a second later, to see changes of the clock and of the file.
      {{}, k_due, shifted(k_due, 1)},
      {{off}, shifted(k_due, -30, -400'000'000), shifted(k_due, -29, -400'000'000)},
      // A run due within the second: at its instant, not at the next whole second of the sleep.
      {{entry("start", ScheduleAction::Start, k_due)}, shifted(k_due, -1, 300'000'000), k_due},
      {{entry("start", ScheduleAction::Start, k_due)}, shifted(k_due, 0, -1), k_due},
      // An announcement's moment counts like a due instant; one already made does not.
      {{stop}, shifted(k_due, -60, -400'000'000), shifted(k_due, -60)},
      {{stop}, shifted(k_due, -60), shifted(k_due, -59)},
      {{announced}, shifted(k_due, 0, -200'000'000), k_due},
      // A run already due is the pass's business: the next wake comes a second later.
      {{entry("late", ScheduleAction::Start, shifted(k_due, -5))}, k_due, shifted(k_due, 1)},
  };
  for (const Case& test : cases) {
    const ScheduleStore store{.schedules = test.schedules};
    EXPECT_EQ(next_engine_wake(store, test.after), test.wake) << format_rfc3339(test.after);
  }
}

TEST_F(EngineWake, ChangesOfTheStoreAreSeenByTheNextPass) {
  sandbox.add_server();
  store_with({entry("backup", ScheduleAction::Backup, k_due)});
  pass(shifted(k_due, -10));
  // A change by the application.
  must(set_schedule_enabled(app.state(), "backup", false, shifted(k_due, -5)));
  pass(k_due);
  EXPECT_THAT(history(), IsEmpty());
  // A change by another program, written in place.
  ScheduleStore edited = stored();
  edited.schedules[0].enabled = true;
  sandbox.write(store_path, to_pretty_json(edited));
  pass(shifted(k_due, 1));
  ASSERT_EQ(history().size(), 1);
  EXPECT_EQ(history()[0].schedule_id, "backup");
}

TEST_F(EngineWake, ARunThatThrowsLeavesTheScheduleFreeToRunAgain) {
  sandbox.add_server();
  store_with({entry("backup", ScheduleAction::Backup, k_due)});
  set_scheduler_clock(app.state(), []() -> Instant { throw std::runtime_error("no clock"); });
  EXPECT_THROW(std::ignore = run_engine_pass(app.handle(), k_due), std::runtime_error);
  EXPECT_THAT(*app.state().running_schedule_ids.lock(), IsEmpty());
  set_scheduler_clock(app.state(), [] { return k_due; });
  ASSERT_TRUE(run_engine_pass(app.handle(), k_due));
  ASSERT_EQ(history().size(), 1);
}

/// The engine's thread on a clock that runs with the real one, from `start` on.
class EngineWakeThread : public EngineTest {
 protected:
  void run_clock_from(const Instant& start) {
    const auto began = std::chrono::steady_clock::now();
    set_scheduler_clock(app.state(), [start, began] {
      const int64_t nanoseconds =
          int64_t{start.nanoseconds()} +
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began)
              .count();
      return *Instant::from_parts(start.seconds() + nanoseconds / 1'000'000'000,
                                  static_cast<uint32_t>(nanoseconds % 1'000'000'000));
    });
  }

  ~EngineWakeThread() override {
    app.state().shutting_down = true;
    signal_scheduler(app.state());
    std::this_thread::sleep_for(1500ms);
  }

  /// How late the run of the schedule started after `due`.
  std::chrono::nanoseconds lateness_of(const std::string& id, const Instant& due) {
    EXPECT_TRUE(wait_for(
        [&] {
          return std::ranges::any_of(history(),
                                     [&](const ScheduleRunRecord& run) { return run.schedule_id == id; });
        },
        10s));
    for (const ScheduleRunRecord& run : history()) {
      if (run.schedule_id == id) return time_until(due, run.started_at_utc);
    }
    return std::chrono::nanoseconds::max();
  }
};

// With a fixed second's sleep from a start 1.5 s before the due second, the run would start half a second
// late; the bound leaves room for a busy machine.
constexpr auto k_on_time = 150ms;

TEST_F(EngineWakeThread, ARunStartsOnItsSecondAndAScheduleMadeMeanwhileToo) {
  sandbox.add_server();
  store_with({entry("first", ScheduleAction::Backup, k_due)});
  run_clock_from(shifted(k_due, -2, 500'000'000));
  ASSERT_TRUE(start_schedule_engine(app.handle()));
  EXPECT_LT(lateness_of("first", k_due), k_on_time);

  // A schedule made while the thread sleeps wakes it.
  const Instant later = shifted(k_due, 2);
  ScheduleEntry second = entry("second", ScheduleAction::Backup, later);
  must(change_schedule_store(app.state(), k_due, [&](ScheduleStore& store) -> Result<> {
    store.schedules.push_back(second);
    return {};
  }));
  EXPECT_LT(lateness_of("second", later), k_on_time);
}

}  // namespace
}  // namespace emberkeep::test
