#include "commands/scheduler/schedule_conflicts.h"
#include "commands/scheduler/scheduler_summary.h"
#include "scheduler_fixture.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using ConflictCheck = SchedulerTest;
using SchedulerSummaryTest = SchedulerTest;

/// The candidate runs one hour after `now`.
const ScheduleTrigger k_in_an_hour{ScheduleTrigger::AfterMinutes{60}};

TEST_F(ConflictCheck, OverlapsByDistanceAndActions) {
  using enum ScheduleAction;
  struct Case {
    ScheduleAction stored;
    ScheduleAction candidate;
    /// Seconds from the candidate's run to the stored one's, and the nanoseconds beyond.
    int64_t seconds;
    uint32_t nanoseconds;
    std::string message;
  };
  const std::string five = " 예약이 5분 이내에 겹칩니다.";
  const std::string ten = "백업과 재시작 예약이 10분 이내에 겹칩니다.";
  const std::string thirty = "같은 서버의 재시작 예약 간격이 30분보다 짧습니다.";
  const std::vector<Case> cases = {
      {Restart, Backup, 300, 0, "재시작 예약과 백업" + five},
      {Stop, Start, 300, 900'000'000, "종료 예약과 시작" + five},
      {Start, Restart, -301, 100'000'000, "시작 예약과 재시작" + five},  // 300.9 seconds earlier
      {Start, Stop, 301, 0, ""},
      {Start, Stop, 480, 0, ""},
      {Backup, Restart, 600, 0, ten},
      {Restart, Backup, -480, 0, ten},
      {Backup, Restart, 601, 0, ""},
      {Backup, Restart, 1200, 0, ""},
      {Restart, Restart, 1200, 0, thirty},
      {Restart, Restart, -1800, 0, thirty},
      {Restart, Restart, 1801, 0, ""},
      {Backup, Backup, 0, 0, "백업 예약과 백업" + five},
  };
  const Instant candidate_run = *now.plus_seconds(3600);
  for (const auto& [stored_action, candidate_action, seconds, nanoseconds, message] : cases) {
    SCOPED_TRACE(std::string(text_of(stored_action)) + " " + std::to_string(seconds));
    const Instant stored_run = *Instant::from_parts(candidate_run.seconds() + seconds, nanoseconds);
    store_with({entry("other", stored_action, stored_run)});
    std::vector<ScheduleConflict> conflicts =
        must(check_schedule_conflicts(state, request(candidate_action, k_in_an_hour), std::nullopt, now));
    std::erase_if(conflicts,
                  [](const ScheduleConflict& conflict) { return conflict.type != "overlapping_schedule"; });
    if (message.empty()) {
      EXPECT_THAT(conflicts, IsEmpty());
    } else {
      ASSERT_EQ(conflicts.size(), 1u);
      EXPECT_EQ(
          to_compact_json(conflicts[0]),
          R"({"type":"overlapping_schedule","scheduleId":"other","serverId":"alpha","title":"예약 시간 충돌",)"
          R"("message":")" +
              message + R"(","severity":"warning"})");
    }
  }
}

TEST_F(ConflictCheck, ComparesOnlyEnabledSchedulesOfTheServerWithANextRun) {
  const Instant candidate_run = *now.plus_seconds(3600);
  store_with({
      entry("disabled", ScheduleAction::Backup, candidate_run, false),
      entry("other server", ScheduleAction::Backup, candidate_run, true, "beta"),
      entry("no next run", ScheduleAction::Backup, std::nullopt, false),
      entry("edited", ScheduleAction::Backup, candidate_run),
      entry("second", ScheduleAction::Start, candidate_run),
  });
  ScheduleRequest disabled_candidate = request(ScheduleAction::Backup, k_in_an_hour);
  disabled_candidate.enabled = false;
  const auto ids = [](const std::vector<ScheduleConflict>& conflicts) {
    std::vector<std::string> found;
    for (const auto& conflict : conflicts) found.push_back(conflict.schedule_id.value_or("-"));
    return found;
  };
  EXPECT_THAT(ids(must(check_schedule_conflicts(state, disabled_candidate, std::nullopt, now))),
              ElementsAre("edited", "second"));
  EXPECT_THAT(ids(must(check_schedule_conflicts(state, disabled_candidate, "edited", now))),
              ElementsAre("second"));
  EXPECT_EQ(error_of(check_schedule_conflicts(
                state, request(ScheduleAction::Stop, {ScheduleTrigger::At{now}}), std::nullopt, now)),
            "지정 예약 시각은 현재보다 뒤여야 합니다.");
}

TEST_F(ConflictCheck, ServerStateComesFirst) {
  struct Case {
    ScheduleAction action;
    bool running;
    std::string conflict;
  };
  const std::vector<Case> cases = {
      {ScheduleAction::Start, true,
       R"({"type":"server_already_running","serverId":"alpha","title":"이미 실행 중인 서버",)"
       R"("message":"이미 실행 중인 서버에 시작 예약을 만들고 있습니다.","severity":"warning"})"},
      {ScheduleAction::Stop, false,
       R"({"type":"server_already_stopped","serverId":"alpha","title":"이미 정지된 서버",)"
       R"("message":"현재 정지된 서버에 종료 예약을 만들고 있습니다.","severity":"warning"})"},
      {ScheduleAction::Start, false, ""},
      {ScheduleAction::Stop, true, ""},
      {ScheduleAction::Restart, true, ""},
      {ScheduleAction::Restart, false, ""},
      {ScheduleAction::Backup, true, ""},
      {ScheduleAction::Backup, false, ""},
  };
  for (const auto& [action, running, conflict] : cases) {
    SCOPED_TRACE(std::string(text_of(action)) + (running ? " running" : " stopped"));
    state.running_servers.lock()->clear();
    if (running) (*state.running_servers.lock())["alpha"] = {};
    // A far schedule, so that only the server's state can give a warning; the same one-off would overlap.
    store_with({entry("far", ScheduleAction::Start, at("2030-01-01T00:00:00Z"))});
    const auto conflicts =
        must(check_schedule_conflicts(state, request(action, k_in_an_hour), std::nullopt, now));
    EXPECT_EQ(to_compact_json(conflicts), conflict.empty() ? "[]" : "[" + conflict + "]");
  }

  // The state warning stands before the overlaps.
  store_with({entry("near", ScheduleAction::Backup, *now.plus_seconds(3600))});
  const auto conflicts =
      must(check_schedule_conflicts(state, request(ScheduleAction::Stop, k_in_an_hour), std::nullopt, now));
  ASSERT_EQ(conflicts.size(), 2u);
  EXPECT_EQ(conflicts[0].type, "server_already_stopped");
  EXPECT_EQ(conflicts[1].schedule_id, "near");
}

TEST_F(SchedulerSummaryTest, CountsAndTheNextSchedule) {
  const std::string requirement =
      "Emberkeep가 실행 중이어야 예약이 작동합니다. PC가 꺼져 있거나 절전 상태이면 실행되지 않을 수 "
      "있습니다.";
  EXPECT_EQ(
      to_compact_json(must(get_scheduler_summary(state, now))),
      R"({"activeCount":0,"runningJobCount":0,"nextSchedule":null,"missedCount":0,"backgroundRequirement":")" +
          requirement + R"("})");
  EXPECT_FALSE(has_active_schedules(state));

  ScheduleEntry passed_one_off = entry("passed", ScheduleAction::Stop, std::nullopt);
  store_with(
      {
          entry("paused", ScheduleAction::Stop, at("2024-05-02T00:00:00Z"), false),
          passed_one_off,
          entry("later", ScheduleAction::Stop, at("2024-05-04T00:00:00Z")),
          entry("first", ScheduleAction::Stop, at("2024-05-03T00:00:00Z"), true, "removed"),
          entry("same time", ScheduleAction::Stop, at("2024-05-03T00:00:00Z")),
      },
      {
          {.id = "1", .status = ScheduleRunStatus::Missed},
          {.id = "2", .status = ScheduleRunStatus::Completed},
          {.id = "3", .status = ScheduleRunStatus::Missed},
          {.id = "4", .status = ScheduleRunStatus::Completed},
          {.id = "5", .status = ScheduleRunStatus::Missed},
      });
  state.running_schedule_ids.lock()->insert("paused");
  const SchedulerSummary summary = must(get_scheduler_summary(state, now));
  EXPECT_EQ(summary.active_count, 3u);
  EXPECT_EQ(summary.running_job_count, 1u);
  EXPECT_EQ(summary.missed_count, 3u);
  ASSERT_TRUE(summary.next_schedule);
  EXPECT_EQ(summary.next_schedule->id, "first");
  EXPECT_FALSE(summary.next_schedule->server_name);
  EXPECT_TRUE(has_active_schedules(state));

  poison(state.running_schedule_ids);
  EXPECT_EQ(error_of(get_scheduler_summary(state, now)), "poisoned lock: another task failed inside");

  sandbox.write("schedules.json", "{");
  EXPECT_THAT(error_of(get_scheduler_summary(state, now)), HasSubstr("예약 파일 형식이 올바르지 않습니다: "));
  EXPECT_FALSE(has_active_schedules(state));
}

}  // namespace
}  // namespace emberkeep::test
