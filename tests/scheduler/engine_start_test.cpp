/*
 * Checks what starting the engine does to the store file, and then what its thread does until
 * shutdown. The tests of the file hold the thread back with start_without_passes, so that a change
 * in the data root or in the events comes from the start itself. The last test lets the thread
 * work and therefore waits in real time.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "commands/models/json.h"
#include "commands/scheduler/schedule_engine.h"
#include "platform/thread_name.h"
#include "scheduler/engine_fixture.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

class EngineStart : public EngineTest {
 protected:
  /// Starts the engine with its thread held in an update, so that it makes no pass.
  Result<> start_without_passes() {
    app.state().app_update_phase = AppUpdatePhase::Installing;
    // Set as if left over from before, so that a test can see the start clear it.
    app.state().shutting_down = true;
    return start_schedule_engine(app.handle());
  }

  [[nodiscard]] Texts names_in_root() const {
    Texts names;
    for (const auto& item : std::filesystem::directory_iterator(sandbox.root())) {
      names.push_back(item.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting makes two listings comparable.
    std::ranges::sort(names);
    return names;
  }
};

TEST_F(EngineStart, WithoutAStoreNothingIsWritten) {
  const Texts before = names_in_root();
  ASSERT_TRUE(start_without_passes());
  EXPECT_FALSE(app.state().shutting_down);
  EXPECT_EQ(names_in_root(), before);
  EXPECT_THAT(app.events(), IsEmpty());
}

TEST_F(EngineStart, OnlyThePreviousCopyIsLoadedAndSavedAsTheStore) {
  store_with({entry("kept", ScheduleAction::Start, at("2030-01-01T00:00:00Z"))});
  // Leaves the previous copy as the sole store file, which the start must load and save under the
  // main name.
  must(rename_path(store_path, sandbox.path("schedules.json.previous")));
  ASSERT_TRUE(start_without_passes());
  EXPECT_TRUE(sandbox.exists("schedules.json"));
  EXPECT_FALSE(sandbox.exists("schedules.json.previous"));
  // Reads schedules.json itself, so this shows that the contents came over and not just the file
  // name.
  EXPECT_EQ(stored().schedules.size(), 1);
  EXPECT_THAT(app.events(), IsEmpty());
}

TEST_F(EngineStart, ADamagedStoreIsKeptAsideAndANewOneBegun) {
  sandbox.write("schedules.json", "{ not json");
  ASSERT_TRUE(start_without_passes());
  Texts aside;
  for (const std::string& name : names_in_root()) {
    // The digits in the name are not known beforehand, so the file is found by its prefix; the
    // size check below guards aside[0].
    if (name.starts_with("schedules.invalid-startup-")) aside.push_back(name);
  }
  ASSERT_EQ(aside.size(), 1);
  EXPECT_THAT(aside[0], testing::MatchesRegex(R"(schedules\.invalid-startup-[0-9]+\.json)"));
  EXPECT_EQ(sandbox.read(aside[0]), "{ not json");
  const ScheduleStore fresh = stored();
  EXPECT_THAT(fresh.schedules, IsEmpty());
  EXPECT_EQ(fresh.settings.history_limit, 500);

  const std::string message = app.state().last_schedule_result.lock()->value_or("");
  // The text in the closing parenthesis is left open, so just the part before it is compared.
  EXPECT_THAT(message, StartsWith("예약 파일 형식 오류로 새 예약 목록을 시작했습니다. 기존 파일은 " +
                                  sandbox.path(aside[0]).string() + "에 보존했습니다. ("));
  // Built from the stored message, so the event and the state must carry the very same text.
  EXPECT_THAT(app.payloads("schedule-engine-error"), ElementsAre(to_compact_json(Json{{"error", message}})));
}

TEST_F(EngineStart, APoisonedStoreLockStopsTheStart) {
  poison(app.state().schedule_store_lock);
  EXPECT_EQ(start_without_passes().error(), "poisoned lock: another task failed inside");
}

TEST_F(EngineStart, TheThreadRunsDueSchedulesUntilTheApplicationShutsDown) {
  sandbox.add_server();
  set_now(at("2024-05-01T09:00:00Z"));
  store_with({entry("start", ScheduleAction::Backup, at("2024-05-01T09:00:00Z"))});
  ASSERT_TRUE(start_schedule_engine(app.handle()));
  // Waits for a record of any status: the point is that the thread ran the schedule, not how the
  // backup went.
  ASSERT_TRUE(wait_for([&] { return !history().empty(); }, std::chrono::seconds(10)));
  // Linux keeps the first 15 bytes of the name.
  const std::string linux_thread_name = std::string(k_scheduler_thread_name).substr(0, thread_name_limit());
  EXPECT_EQ(linux_thread_name, "emberkeep-sched");
  bool named = false;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // The comm file ends in a newline, which the comparison has to include.
    named = named || must(read_file(task.path() / "comm")) == linux_thread_name + "\n";
  }
  EXPECT_TRUE(named);

  app.state().shutting_down = true;
  // Once a pass under way has ended, a schedule that falls due is never run.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // Stored after the wait, so no pass still under way can pick it up. store_with also empties the
  // history, so a record found at the end could come from this schedule alone.
  set_now(at("2024-05-01T10:00:00Z"));
  store_with({entry("later", ScheduleAction::Backup, at("2024-05-01T10:00:00Z"))});
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  EXPECT_THAT(history(), IsEmpty());
}

}  // namespace
}  // namespace emberkeep::test
