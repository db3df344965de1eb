#include <gmock/gmock.h>

#include <atomic>
#include <limits>

#include "commands/scheduler/announcements.h"
#include "commands/scheduler/schedule_commands.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "scheduler/engine_fixture.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const Instant k_due = at("2024-05-01T09:00:00Z");

class Announcements : public EngineTest {
 protected:
  static ScheduleEntry announcing(std::string id, ScheduleAction action, std::vector<uint64_t> offsets,
                                  std::string server_id = "alpha") {
    ScheduleEntry schedule = entry(std::move(id), action, k_due, std::move(server_id));
    schedule.announcements = {.enabled = true, .offsets_seconds = std::move(offsets)};
    return schedule;
  }
};

TEST_F(Announcements, AnOffsetIsDueFromJustUnderASecondBeforeItsMomentToTwelveWholeSecondsAfter) {
  sandbox.add_server();
  const Instant moment = shifted(k_due, -60);
  struct Case {
    int64_t seconds;
    int32_t nanoseconds;
    bool due;
  };
  const Case cases[] = {{-1, 0, false},          {-1, 500'000'000, true}, {0, 0, true},
                        {12, 999'999'999, true}, {13, 0, false},          {100, 0, false}};
  for (const Case& test : cases) {
    store_with({announcing("stop", ScheduleAction::Stop, {60})});
    const size_t before = app.payloads("schedule-announcement").size();
    pass(shifted(moment, test.seconds, test.nanoseconds));
    EXPECT_EQ(app.payloads("schedule-announcement").size() - before, test.due ? 1 : 0) << test.seconds;
    EXPECT_EQ(stored_entry("stop").sent_announcement_offsets_seconds,
              test.due ? std::vector<uint64_t>{60} : std::vector<uint64_t>{})
        << test.seconds;
  }
  // Recorded once, never sent again for the same run.
  pass(shifted(moment, 5));
  EXPECT_EQ(app.payloads("schedule-announcement").size(), 3);
}

TEST_F(Announcements, TheMessageIsFilledInInOrder) {
  struct Case {
    const char* message_template;
    uint64_t offset;
    const char* server;
    const char* message;
  };
  const Case cases[] = {
      {"[Emberkeep] 서버가 {remaining} 뒤 {action}됩니다.", 60, "a", "[Emberkeep] 서버가 1분 뒤 종료됩니다."},
      {"{remaining}", 600, "a", "10분"},
      {"{remaining}", 3600, "a", "60분"},
      {"{remaining}", 90, "a", "90초"},
      {"{time}/{remaining}", 45, "a", "45초/45초"},
      {"{server}: {action}", 30, "{remaining} {action}", "{remaining} {action}: 종료"},
      {"{action}{server}", 30, "두\r\n줄", "종료두  줄"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(render_announcement(test.message_template, test.offset, "종료", test.server), test.message);
  }
}

TEST_F(Announcements, EachActionWordTakesItsOwnParticleWhenARunIsCalledOff) {
  struct Case {
    ScheduleAction action;
    const char* delayed;
    const char* cancelled;
    const char* not_made;
  };
  const Case cases[] = {
      {ScheduleAction::Start, "[Emberkeep] 예정된 시작이 5분 뒤로 연기되었습니다.",
       "[Emberkeep] 예정된 시작이 취소되었습니다.",
       "[Emberkeep] 접속자가 있어 예정된 시작을 하지 않았습니다."},
      {ScheduleAction::Stop, "[Emberkeep] 예정된 종료가 5분 뒤로 연기되었습니다.",
       "[Emberkeep] 예정된 종료가 취소되었습니다.",
       "[Emberkeep] 접속자가 있어 예정된 종료를 하지 않았습니다."},
      {ScheduleAction::Restart, "[Emberkeep] 예정된 재시작이 5분 뒤로 연기되었습니다.",
       "[Emberkeep] 예정된 재시작이 취소되었습니다.",
       "[Emberkeep] 접속자가 있어 예정된 재시작을 하지 않았습니다."},
      {ScheduleAction::Backup, "[Emberkeep] 예정된 백업이 5분 뒤로 연기되었습니다.",
       "[Emberkeep] 예정된 백업이 취소되었습니다.",
       "[Emberkeep] 접속자가 있어 예정된 백업을 하지 않았습니다."},
  };
  for (const Case& test : cases) {
    ScheduleEntry schedule = entry("called-off", test.action, k_due);
    schedule.player_policy.delay_minutes = 5;
    EXPECT_EQ(called_off_text(schedule, CallOff::Delayed), test.delayed);
    EXPECT_EQ(called_off_text(schedule, CallOff::Cancelled), test.cancelled);
    EXPECT_EQ(called_off_text(schedule, CallOff::NotMade), test.not_made);
  }
}

TEST_F(Announcements, OnlyEnabledStopsAndRestartsAnnounceAndHugeOffsetsAreSkipped) {
  sandbox.add_server();
  ScheduleEntry paused = announcing("paused", ScheduleAction::Stop, {60});
  paused.enabled = false;
  ScheduleEntry quiet = announcing("quiet", ScheduleAction::Stop, {60});
  quiet.announcements.enabled = false;
  store_with(
      {announcing("start", ScheduleAction::Start, {60}), announcing("backup", ScheduleAction::Backup, {60}),
       paused, quiet,
       announcing("huge", ScheduleAction::Restart,
                  {std::numeric_limits<uint64_t>::max(), uint64_t{1} << 63, 9'000'000'000'000'000, 60}),
       announcing("gone", ScheduleAction::Restart, {60}, "deleted")});
  pass(shifted(k_due, -60));
  const auto sent = events_of<ScheduleAnnouncement>("schedule-announcement");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].schedule_id, "huge");
  EXPECT_EQ(sent[0].message, "[Emberkeep] 서버가 1분 뒤 재시작됩니다.");
  // The server is stopped: nothing written, and that counts as sent.
  EXPECT_TRUE(sent[0].sent);
  EXPECT_EQ(sent[0].error, std::nullopt);
  EXPECT_EQ(sent[1].server_id, "deleted");
  EXPECT_EQ(app.payloads("schedule-announcement")[1],
            R"({"scheduleId":"gone","serverId":"deleted","remainingSeconds":60,)"
            R"("message":"[Emberkeep] 서버가 1분 뒤 재시작됩니다.","sent":true,"error":null})");
  EXPECT_EQ(stored_entry("huge").sent_announcement_offsets_seconds, std::vector<uint64_t>{60});
  EXPECT_THAT(stored_entry("start").sent_announcement_offsets_seconds, IsEmpty());
}

TEST_F(Announcements, OnlyAPassThatMakesAnAnnouncementWritesTheStore) {
  sandbox.add_server();
  std::vector<ScheduleRunRecord> runs(300);
  for (size_t index = 0; index < runs.size(); ++index) runs[index].id = "run-" + std::to_string(index);
  ScheduleEntry off = entry("off", ScheduleAction::Start, shifted(k_due, -5));
  off.enabled = false;
  store_with({announcing("stop", ScheduleAction::Stop, {600, 60}),
              daily("daily", ScheduleAction::Backup, k_due), off},
             runs);
  std::atomic<int> writes = 0;
  std::atomic<int> renames = 0;
  before_disk_call = [&](std::string_view call) {
    if (call == "write") ++writes;
    return true;
  };
  before_rename = [&](std::string_view to) {
    if (to.ends_with("schedules.json")) ++renames;
    return true;
  };
  // Seconds before the run, and whether the pass then announces: before, in and after the windows.
  const std::pair<int64_t, bool> passes[] = {{-3600, false}, {-601, false}, {-587, false}, {-300, false},
                                             {-61, false},   {-60, true},   {-59, false},  {-2, false}};
  for (const auto& [seconds, announces] : passes) {
    writes = 0;
    renames = 0;
    pass(shifted(k_due, seconds));
    EXPECT_EQ(renames, announces ? 1 : 0) << seconds;
    if (!announces) {
      EXPECT_EQ(writes, 0) << seconds;
    }
  }
  before_disk_call = nullptr;
  before_rename = nullptr;
  EXPECT_EQ(stored_entry("stop").sent_announcement_offsets_seconds, std::vector<uint64_t>{60});
  EXPECT_EQ(history().size(), 300);
}

TEST_F(Announcements, ARunningServerGetsASayLine) {
  const ServerInstance server = start_fake();
  ScheduleEntry restart = announcing("restart", ScheduleAction::Restart, {600, 300, 60});
  store_with({restart});
  pass(shifted(k_due, -60, 500'000'000));
  EXPECT_TRUE(wait_for_console(server, "[Server] [Emberkeep] 서버가 1분 뒤 재시작됩니다."));
  EXPECT_EQ(received_input(server), "say [Emberkeep] 서버가 1분 뒤 재시작됩니다.\n");
  EXPECT_EQ(stored_entry("restart").sent_announcement_offsets_seconds, std::vector<uint64_t>{60});
  EXPECT_THAT(history(), IsEmpty());
}

TEST_F(Announcements, PlayersWhoWereToldHearWhenTheRunIsCalledOff) {
  const ServerInstance server = start_fake();
  must(send_command(app.state(), "alpha", "fake join Alex"));
  ASSERT_TRUE(wait_for_console(server, "Alex joined the game"));
  struct Case {
    ScheduleAction action;
    PlayerPolicyMode mode;
    uint32_t defer_count;
    bool announced;
    ScheduleRunStatus status;
    std::string said;
  };
  const Case cases[] = {
      {ScheduleAction::Restart, PlayerPolicyMode::Delay, 0, true, ScheduleRunStatus::Delayed,
       "say [Emberkeep] 예정된 재시작이 10분 뒤로 연기되었습니다.\n"},
      {ScheduleAction::Stop, PlayerPolicyMode::Cancel, 0, true, ScheduleRunStatus::Cancelled,
       "say [Emberkeep] 예정된 종료가 취소되었습니다.\n"},
      {ScheduleAction::Restart, PlayerPolicyMode::Delay, 2, true, ScheduleRunStatus::Failed,
       "say [Emberkeep] 접속자가 있어 예정된 재시작을 하지 않았습니다.\n"},
      // Nobody was told of the run, so nobody is told that it does not come.
      {ScheduleAction::Stop, PlayerPolicyMode::Cancel, 0, false, ScheduleRunStatus::Cancelled, ""},
  };
  for (const Case& test : cases) {
    ScheduleEntry schedule = announcing("called-off", test.action, {60});
    schedule.announcements.enabled = test.announced;
    schedule.player_policy = {.mode = test.mode, .delay_minutes = 10, .max_delays = 2};
    schedule.defer_count = test.defer_count;
    store_with({schedule});
    const size_t before = received_input(server).size();
    pass(shifted(k_due, -60));
    pass(k_due);
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].status, test.status);
    const std::string warned =
        test.announced
            ? "say [Emberkeep] 서버가 1분 뒤 " +
                  std::string(test.action == ScheduleAction::Stop ? "종료" : "재시작") + "됩니다.\n"
            : "";
    EXPECT_TRUE(wait_for([&] { return received_input(server).substr(before) == warned + test.said; }))
        << received_input(server).substr(before);
    EXPECT_TRUE(is_running());
  }
  EXPECT_TRUE(
      wait_for_console(server, "[Server] [Emberkeep] 접속자가 있어 예정된 재시작을 하지 않았습니다."));
}

TEST_F(Announcements, PlayersWhoWereToldHearWhenTheScheduleIsPausedOrDeleted) {
  const ServerInstance server = start_fake();
  enum class Change : uint8_t { Pause, Delete, PauseThenDelete, PauseThenResume };
  struct Case {
    ScheduleAction action;
    bool announced;
    Change change;
    std::string said;
  };
  const Case cases[] = {
      {ScheduleAction::Restart, true, Change::Pause, "say [Emberkeep] 예정된 재시작이 취소되었습니다.\n"},
      {ScheduleAction::Stop, true, Change::Delete, "say [Emberkeep] 예정된 종료가 취소되었습니다.\n"},
      // Told once, when the run was called off.
      {ScheduleAction::Stop, true, Change::PauseThenDelete,
       "say [Emberkeep] 예정된 종료가 취소되었습니다.\n"},
      {ScheduleAction::Restart, true, Change::PauseThenResume,
       "say [Emberkeep] 예정된 재시작이 취소되었습니다.\n"},
      // Nobody was told of the run yet.
      {ScheduleAction::Restart, false, Change::Pause, ""},
      {ScheduleAction::Stop, false, Change::Delete, ""},
  };
  for (const Case& test : cases) {
    store_with({announcing("off", test.action, {60})});
    const size_t before = received_input(server).size();
    if (test.announced) pass(shifted(k_due, -60));
    const Instant now = shifted(k_due, -30);
    set_now(now);
    if (test.change != Change::Delete) must(set_schedule_enabled(app.state(), "off", false, now));
    if (test.change == Change::PauseThenResume) must(set_schedule_enabled(app.state(), "off", true, now));
    if (test.change == Change::Delete || test.change == Change::PauseThenDelete)
      must(delete_schedule(app.state(), "off", now));
    // A line of the test's own after the change: whatever the change said came before it.
    must(send_command(app.state(), "alpha", "say checked"));
    const std::string warned =
        test.announced
            ? "say [Emberkeep] 서버가 1분 뒤 " +
                  std::string(test.action == ScheduleAction::Stop ? "종료" : "재시작") + "됩니다.\n"
            : "";
    EXPECT_TRUE(wait_for([&] { return received_input(server).substr(before).ends_with("say checked\n"); }));
    EXPECT_EQ(received_input(server).substr(before), warned + test.said + "say checked\n");
  }
}

}  // namespace
}  // namespace emberkeep::test
