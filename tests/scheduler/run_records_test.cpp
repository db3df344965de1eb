#include <gmock/gmock.h>

#include "commands/online/online_players.h"
#include "commands/scheduler/player_policy.h"
#include "commands/scheduler/run_records.h"
#include "commands/scheduler/schedule_run.h"
#include "scheduler/engine_fixture.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(MissedTest, OnlyTheEntrysOwnGraceCounts) {
  const Instant due = at("2024-05-01T09:00:00Z");
  struct Case {
    uint32_t grace;
    int64_t seconds;
    int32_t nanoseconds;
    std::optional<std::string> reason;
  };
  const Case cases[] = {
      {0, 0, 0, std::nullopt},
      {0, 0, 999'999'999, std::nullopt},
      {0, 1, 0, "예약 시간이 0분 지나 허용 시간 0분을 초과했습니다."},
      {2, 120, 0, std::nullopt},
      {2, 120, 999'999'999, std::nullopt},
      {2, 121, 0, "예약 시간이 2분 지나 허용 시간 2분을 초과했습니다."},
      {2, 125, 0, "예약 시간이 2분 지나 허용 시간 2분을 초과했습니다."},
      {15, 900, 0, std::nullopt},
      {15, 901, 0, "예약 시간이 15분 지나 허용 시간 15분을 초과했습니다."},
      {4'294'967'295, 8'000'000'000, 0, std::nullopt},
  };
  for (const Case& test : cases) {
    ScheduleEntry entry = EngineTest::entry("s", ScheduleAction::Start, due);
    entry.missed_grace_minutes = test.grace;
    EXPECT_EQ(missed_reason(entry, due, shifted(due, test.seconds, test.nanoseconds)), test.reason)
        << test.grace << " " << test.seconds;
  }
}

OnlinePlayers counted(uint64_t online, std::vector<std::string> names) {
  OnlinePlayers players{.known = true, .online = online, .source = "server_list", .message = "목록"};
  for (std::string& name : names) players.players.push_back({.name = std::move(name)});
  return players;
}

TEST(PlayerPolicy, DecidesByModeCountAndDelays) {
  using Kind = PolicyDecision::Kind;
  const std::string unknown =
      "서버는 실행 중이지만 현재 접속자 수를 확인할 수 없습니다. 잠시 뒤 다시 확인해 주세요.";
  struct Case {
    PlayerPolicyMode mode;
    uint32_t deferred;
    Result<OnlinePlayers> players;
    PolicyDecision decision;
  };
  const Case cases[] = {
      {PlayerPolicyMode::Proceed, 9, counted(5, {"Alex"}), {}},
      {PlayerPolicyMode::Proceed, 0, fail("서버를 찾을 수 없습니다."), {}},
      {PlayerPolicyMode::Delay, 0, counted(0, {}), {}},
      {PlayerPolicyMode::Cancel, 0, players_when_stopped(), {}},
      {PlayerPolicyMode::Delay,
       0,
       counted(2, {"Alex", "Steve"}),
       {Kind::Delay, "현재 2명이 접속 중입니다 (Alex, Steve)."}},
      {PlayerPolicyMode::Delay, 2, counted(2, {}), {Kind::Delay, "현재 2명이 접속 중입니다."}},
      {PlayerPolicyMode::Delay,
       3,
       counted(1, {"Alex"}),
       {Kind::LimitReached,
        "현재 1명이 접속 중입니다 (Alex). 최대 연기 횟수 3회에 도달해 안전을 위해 실행하지 않았습니다."}},
      {PlayerPolicyMode::Delay,
       4,
       counted(1, {"Alex"}),
       {Kind::LimitReached,
        "현재 1명이 접속 중입니다 (Alex). 최대 연기 횟수 3회에 도달해 안전을 위해 실행하지 않았습니다."}},
      {PlayerPolicyMode::Cancel,
       0,
       players_unknown(unknown),
       {Kind::Cancel, "접속 인원을 확인할 수 없습니다. " + unknown + " 이번 예약을 취소했습니다."}},
      {PlayerPolicyMode::Delay,
       0,
       fail("서버를 찾을 수 없습니다."),
       {Kind::Delay, "접속 인원을 확인할 수 없습니다. 온라인 플레이어 조회 실패: 서버를 찾을 수 없습니다."}},
      // Known but without a count is no count.
      {PlayerPolicyMode::Cancel,
       0,
       OnlinePlayers{.known = true, .message = "셀 수 없음"},
       {Kind::Cancel, "접속 인원을 확인할 수 없습니다. 셀 수 없음 이번 예약을 취소했습니다."}},
      {PlayerPolicyMode::Cancel,
       0,
       OnlinePlayers{.known = false, .online = 0, .message = "모름"},
       {Kind::Cancel, "접속 인원을 확인할 수 없습니다. 모름 이번 예약을 취소했습니다."}},
  };
  for (const Case& test : cases) {
    ScheduleEntry entry = EngineTest::entry("s", ScheduleAction::Stop, std::nullopt);
    entry.player_policy = {.mode = test.mode, .delay_minutes = 10, .max_delays = 3};
    entry.defer_count = test.deferred;
    const PolicyDecision decision = decide_player_policy(entry, test.players);
    EXPECT_EQ(decision.kind, test.decision.kind) << test.decision.text;
    EXPECT_EQ(decision.text, test.decision.text);
  }
}

TEST(Worker, ABodyThatThrowsIsReportedAsLost) {
  const auto lost =
      run_on_worker<std::string>([]() -> Result<std::string> { throw std::runtime_error("boom"); });
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error(), "예약 작업 스레드를 기다리지 못했습니다: boom");
  EXPECT_EQ(**run_on_worker<std::string>([]() -> Result<std::string> { return "done"; }), "done");
}

using Finish = EngineTest;

TEST_F(Finish, WhatEachFinishLeavesInTheStoredEntry) {
  const Instant due = at("2024-05-01T09:00:00Z");
  const Instant started = at("2024-05-01T09:00:01Z");
  const Instant finished = at("2024-05-01T09:00:30Z");
  struct Case {
    const char* name;
    bool daily;
    bool advance;
    bool delayed;
    std::optional<Instant> next;
    bool enabled;
    uint32_t defer_count;
    bool offsets_kept;
    std::optional<uint32_t> delay_count;
  };
  const Case cases[] = {
      {"once, moved on", false, true, false, std::nullopt, false, 0, false, 2},
      {"daily, moved on", true, true, false, at("2024-05-02T09:00:00Z"), true, 0, false, 2},
      {"not moved on", true, false, false, due, true, 2, true, 2},
      {"delayed", false, false, true, at("2024-05-01T09:10:01Z"), true, 3, false, 3},
  };
  for (const Case& test : cases) {
    ScheduleEntry entry =
        test.daily ? daily("s", ScheduleAction::Stop, due) : this->entry("s", ScheduleAction::Stop, due);
    entry.defer_count = 2;
    entry.sent_announcement_offsets_seconds = {600, 60};
    entry.last_error = "예전 오류";
    store_with({entry});
    set_now(finished);
    const auto record =
        test.delayed
            ? finish_delayed_run(app.handle(), entry, due, started, "현재 1명이 접속 중입니다.", false)
            : finish_schedule_run(app.handle(), entry, due, started, ScheduleRunStatus::Completed, "끝",
                                  std::nullopt, test.advance, false);
    ASSERT_TRUE(record) << test.name;
    EXPECT_EQ(record->delay_count, test.delay_count) << test.name;
    EXPECT_EQ(record->finished_at_utc, finished);
    const ScheduleEntry after = stored_entry("s");
    EXPECT_EQ(after.next_run_at_utc, test.next) << test.name;
    EXPECT_EQ(after.enabled, test.enabled) << test.name;
    EXPECT_EQ(after.defer_count, test.defer_count) << test.name;
    EXPECT_EQ(after.sent_announcement_offsets_seconds.empty(), !test.offsets_kept) << test.name;
    EXPECT_EQ(after.revision, 2) << test.name;
    EXPECT_EQ(after.last_run_at_utc, finished);
    EXPECT_EQ(after.updated_at_utc, finished);
    EXPECT_EQ(after.last_error, std::nullopt);
    EXPECT_EQ(after.last_run_result,
              test.delayed ? ScheduleRunStatus::Delayed : ScheduleRunStatus::Completed);
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].id, record->id);
  }
  EXPECT_EQ(stored_entry("s").last_message, "현재 1명이 접속 중입니다. 10분 뒤로 예약을 연기했습니다. (3/3)");
}

TEST_F(Finish, ANextRunThatCannotBeComputedSwitchesTheScheduleOffWithItsReason) {
  const Instant due = at("2024-05-01T09:00:00Z");
  const ScheduleEntry entry = daily("s", ScheduleAction::Backup, due, "Nowhere/Zone");
  store_with({entry});
  set_now(due);
  const auto record = finish_schedule_run(app.handle(), entry, due, due, ScheduleRunStatus::Failed, "실패",
                                          "원인", true, false);
  ASSERT_TRUE(record);
  const ScheduleEntry after = stored_entry("s");
  EXPECT_FALSE(after.enabled);
  EXPECT_EQ(after.next_run_at_utc, std::nullopt);
  ASSERT_TRUE(after.last_error);
  EXPECT_THAT(*after.last_error, testing::HasSubstr("Nowhere/Zone"));
  EXPECT_EQ(history().size(), 1);
}

TEST_F(Finish, TheHistoryKeepsItsNewestRecordsUpToTheClampedLimit) {
  const Instant due = at("2024-05-01T09:00:00Z");
  const ScheduleEntry entry = this->entry("s", ScheduleAction::Start, due);
  for (const auto& [limit, kept] : {std::pair<uint64_t, size_t>{500, 500}, {3, 10}}) {
    std::vector<ScheduleRunRecord> old(500);
    for (size_t index = 0; index < old.size(); ++index) old[index].id = "old-" + std::to_string(index);
    store_with({entry}, old, limit);
    const auto record = must(finish_schedule_run(app.handle(), entry, due, due, ScheduleRunStatus::Completed,
                                                 "끝", std::nullopt, false, false));
    const auto kept_history = history();
    ASSERT_EQ(kept_history.size(), kept) << limit;
    EXPECT_EQ(kept_history.back().id, record.id);
    EXPECT_EQ(kept_history.front().id, "old-" + std::to_string(500 - kept + 1));
  }
}

TEST_F(Finish, TellsThePageInOrderAndKeepsTheLatestResult) {
  const Instant due = at("2024-05-01T09:00:00Z");
  ScheduleEntry gone = entry("gone", ScheduleAction::Start, due, "deleted-server");
  store_with({});
  set_now(at("2024-05-01T09:00:05Z"));
  const auto record = must(finish_schedule_run(app.handle(), gone, due, due, ScheduleRunStatus::Completed,
                                               "서버를 시작했습니다.", std::nullopt, true, true));
  EXPECT_THAT(schedule_event_names(), ElementsAre("schedule-run-finished", "schedule-status",
                                                  "schedule-notification", "notification"));
  EXPECT_EQ(app.payloads("schedule-run-finished")[0], to_compact_json(record));
  EXPECT_EQ(app.payloads("notification")[0],
            R"({"kind":"schedule","scheduleId":"gone","serverId":"deleted-server","serverName":null,)"
            R"("action":"start","status":"completed","level":"success","title":"예약 작업 완료",)"
            R"("message":"서버를 시작했습니다.","error":null,"at":"2024-05-01T09:00:05Z"})");
  EXPECT_EQ(*app.state().last_schedule_result.lock(), "예약 작업 완료: 서버를 시작했습니다.");
  // Deleted during its run: only the history has it.
  EXPECT_THAT(stored().schedules, IsEmpty());
  EXPECT_EQ(history().size(), 1);
  EXPECT_TRUE(history()[0].manual);
}

TEST_F(Finish, NotificationsByStatus) {
  sandbox.add_server("alpha");
  const ScheduleEntry entry = this->entry("s", ScheduleAction::Stop, std::nullopt);
  const std::pair<ScheduleRunStatus, const char*> levels[] = {
      {ScheduleRunStatus::Running, R"("level":"info","title":"예약 작업 실행 중")"},
      {ScheduleRunStatus::Failed, R"("level":"error","title":"예약 작업 실패")"},
      {ScheduleRunStatus::Delayed, R"("level":"warning","title":"예약 작업 연기")"},
      {ScheduleRunStatus::Cancelled, R"("level":"warning","title":"예약 작업 취소")"},
      {ScheduleRunStatus::Missed, R"("level":"warning","title":"예약 작업 놓침")"},
  };
  for (const auto& [status, text] : levels) {
    send_schedule_notification(app.handle(), entry, status, "m", "e");
    EXPECT_THAT(app.payloads("schedule-status").back(), testing::HasSubstr(text));
    EXPECT_THAT(app.payloads("schedule-status").back(), testing::HasSubstr(R"("serverName":"alpha")"));
  }
  poison(app.state().last_schedule_result);
  send_schedule_notification(app.handle(), entry, ScheduleRunStatus::Completed, "새 결과", std::nullopt);
  EXPECT_EQ(app.payloads("notification").size(), 6);
}

}  // namespace
}  // namespace emberkeep::test
