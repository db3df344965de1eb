/*
 * Runs the engine against fake server processes and checks each outcome from several sides: the
 * stored record, the events, the console input the fake server received and the files left behind.
 * The simple tests build an entry and give it to run_one, which stores it, makes one pass at k_due
 * and returns the record. Tests of overlapping work put a pass or a run-now call on another thread
 * and act while a slow stop or the before_rename hook holds it there. The same hook refuses
 * renames where a save must fail; it is global, so each test that sets it clears it again.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <future>

#include "commands/models/server_change.h"
#include "commands/scheduler/commands.h"
#include "commands/scheduler/run_now.h"
#include "commands/scheduler/run_records.h"
#include "commands/scheduler/schedule_commands.h"
#include "commands/scheduler/scheduled_actions.h"
#include "commands/server/console_log.h"
#include "commands/server/stop_server.h"
#include "commands/storage/registry.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "platform/child_process.h"
#include "scheduler/engine_fixture.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Serves both as the due time of the schedules and as the instant of the pass, so an entry made
// with it is due exactly, with no lateness.
const Instant k_due = at("2024-05-01T09:00:00Z");

/// A server process left behind by an earlier run: alive, without a console.
class NoInputProcess : public ChildProcess {
 public:
  bool has_input() const override { return false; }
  Result<> write_input(std::string_view) override { return fail("no input"); }
  // An empty optional stands for a process that has not exited; it is returned at once, without
  // waiting out the time given.
  Result<std::optional<int>> wait_for(std::chrono::milliseconds) override { return std::nullopt; }
  Result<> terminate() override { return {}; }
  Result<> kill() override { return {}; }
};

class Engine : public EngineTest {
 protected:
  /// A pass at the due time with the one schedule given; the run's record.
  ScheduleRunRecord run_one(const ScheduleEntry& schedule) {
    // Replaces the history too, which is why exactly one record is expected even when a test calls
    // this several times.
    store_with({schedule});
    pass(k_due);
    const auto runs = history();
    EXPECT_EQ(runs.size(), 1);
    // The size check above does not stop the function, so an empty history must not reach back().
    return runs.empty() ? ScheduleRunRecord{} : runs.back();
  }

  // The fake server keeps these lines like other input, so "fake ..." lines typed here turn up in
  // received_input and belong in the expected text.
  void type(const std::string& line, const std::string& id = "alpha") {
    must(send_command(app.state(), id, line));
  }

  /// The statuses of the schedule notifications so far.
  [[nodiscard]] std::vector<ScheduleRunStatus> notified() const {
    std::vector<ScheduleRunStatus> statuses;
    // Reads "schedule-status" events and leaves out those named "notification", which carry the
    // same type.
    for (const ScheduleNotification& sent : events_of<ScheduleNotification>("schedule-status")) {
      statuses.push_back(sent.status);
    }
    return statuses;
  }
};
using EngineSlow = Engine;

TEST_F(Engine, StartsAStoppedServerAndSkipsARunningOne) {
  add_fake_server(sandbox);
  const ScheduleRunRecord started = run_one(entry("start", ScheduleAction::Start, k_due));
  EXPECT_EQ(started.status, ScheduleRunStatus::Completed);
  EXPECT_EQ(started.message, "서버를 시작했습니다.");
  EXPECT_EQ(started.scheduled_for_utc, k_due);
  EXPECT_FALSE(started.manual);
  EXPECT_TRUE(is_running());
  // A one-off schedule is switched off once it has run.
  EXPECT_FALSE(stored_entry("start").enabled);
  EXPECT_THAT(notified(), ElementsAre(ScheduleRunStatus::Running, ScheduleRunStatus::Completed));
  EXPECT_EQ(*app.state().last_schedule_result.lock(), "예약 작업 완료: 서버를 시작했습니다.");

  // The server from the first half is still up, so this start takes the skipping branch. The
  // cancel policy is set so that a player check, if one were made, would have a reason to ask.
  ScheduleEntry again = entry("again", ScheduleAction::Start, k_due);
  again.player_policy.mode = PlayerPolicyMode::Cancel;
  EXPECT_EQ(run_one(again).message, "서버가 이미 실행 중이어서 시작 작업을 건너뛰었습니다.");
  // A start never asks who is online.
  EXPECT_THAT(received_input(must(find_server("alpha"))), IsEmpty());
}

TEST_F(Engine, StopsGracefullyAndRestartsOnlyARunningServer) {
  const ServerInstance server = start_fake();
  const ScheduleRunRecord stopped = run_one(entry("stop", ScheduleAction::Stop, k_due));
  EXPECT_EQ(stopped.status, ScheduleRunStatus::Completed);
  EXPECT_EQ(stopped.message, "서버를 안전하게 종료했습니다.");
  EXPECT_FALSE(is_running());
  // The run log counted nobody, so "list" was not needed.
  EXPECT_EQ(received_input(server), "save-all flush\nstop\n");

  // The server is down after the stop above. A restart must then fail and must not act as a plain
  // start.
  const ScheduleRunRecord refused = run_one(entry("restart", ScheduleAction::Restart, k_due));
  EXPECT_EQ(refused.status, ScheduleRunStatus::Failed);
  // The message names the action that failed, while the error holds the cause.
  EXPECT_EQ(refused.message, "재시작 예약 실행에 실패했습니다.");
  EXPECT_EQ(refused.error, "재시작할 서버가 실행 중이 아닙니다.");
  EXPECT_FALSE(is_running());

  start_fake();
  const ScheduleRunRecord restarted = run_one(entry("restart", ScheduleAction::Restart, k_due));
  EXPECT_EQ(restarted.message, "서버 종료를 확인한 뒤 다시 시작했습니다.");
  EXPECT_TRUE(is_running());
  EXPECT_TRUE(wait_for_console(server));
}

TEST_F(Engine, BacksUpAStoppedServerAsItIs) {
  const ServerInstance server = add_fake_server(sandbox);
  sandbox.write(Path(server.path) / "world" / "level.dat", "level");
  ScheduleEntry backup = entry("backup", ScheduleAction::Backup, k_due);
  backup.backup_kind = "world";
  // The server is already stopped here; the last check shows that the run does not start it
  // afterwards.
  backup.backup_after_stop = true;
  const ScheduleRunRecord record = run_one(backup);
  EXPECT_EQ(record.status, ScheduleRunStatus::Completed);
  EXPECT_EQ(record.message, "world 백업을 만들었습니다.");
  EXPECT_THAT(sandbox.files_in(Path(server.path) / "backups" / "worlds"),
              ElementsAre(HasSubstr("level.dat")));
  EXPECT_FALSE(is_running());
}

TEST_F(Engine, ABackupOfARunningServerStopsAutosaveAroundTheCopy) {
  const ServerInstance server = start_fake();
  sandbox.write(Path(server.path) / "world" / "level.dat", "level");
  ScheduleEntry backup = entry("backup", ScheduleAction::Backup, k_due);
  backup.backup_kind = "world";
  const ScheduleRunRecord record = run_one(backup);
  // The server reads its input in its own time, so the last line may arrive after the run has
  // ended. The full comparison fixes the order, autosave off, flush, autosave on, and shows that
  // nothing else was typed.
  EXPECT_TRUE(wait_for([&] { return received_input(server) == "save-off\nsave-all flush\nsave-on\n"; }))
      << received_input(server);
  EXPECT_TRUE(wait_for_console(server, "Automatic saving is now enabled"));
  EXPECT_EQ(record.status, ScheduleRunStatus::Completed);
  EXPECT_EQ(record.message, "world 백업을 만들었습니다.");
  EXPECT_THAT(sandbox.files_in(Path(server.path) / "backups" / "worlds"),
              ElementsAre(HasSubstr("level.dat")));
  EXPECT_TRUE(is_running());
}

TEST_F(Engine, TheSaveIsConfirmedByTheServersOwnLineInEitherShape) {
  const ServerInstance server = start_fake();
  sandbox.write(Path(server.path) / "world" / "level.dat", "level");
  // One answer of the server to the flush, and whether it counts as confirmation.
  struct Case {
    std::string reply;
    bool confirms;
  };
  // The two shapes differ in whether the prefix names a thread. Chat lines hold the same words
  // after a player's name and must not count, or a player could confirm a save by typing them.
  const Case cases[] = {
      {"[12:00:00] [Server thread/INFO]: Saved the game", true},
      {"[12:00:00 INFO]: Saved the game", true},
      {"[12:00:00] [Server thread/INFO]: Saved the world", true},
      {"[12:00:00 INFO]: Saved the world", true},
      {"[12:00:00] [Server thread/INFO]: <Alice> Saved the game", false},
      {"[12:00:00 INFO]: <Alice> Saved the world", false},
      {"[12:00:00] [Server thread/INFO]: Unknown or incomplete command, see below for error", false},
  };
  for (const Case& test : cases) {
    // Sets the answer before the backup sends its flush; the setting holds until the next case
    // changes it.
    type("fake save-reply " + test.reply);
    const auto made = back_up_running_server(app.handle(), "alpha", "world", 1s);
    // A missing confirmation is no error: the copy is still made, and save_confirmed alone tells
    // the cases apart.
    ASSERT_TRUE(made) << test.reply << ": " << made.error();
    EXPECT_EQ(made->kind, "world");
    EXPECT_EQ(made->save_confirmed, test.confirms) << test.reply;
    // Lets this answer reach the console before the next case replaces it.
    EXPECT_TRUE(wait_for_console(server, test.reply));
  }
  // Autosave came back after every copy, the unconfirmed ones included.
  EXPECT_EQ(sandbox.files_in(Path(server.path) / "backups" / "worlds").size(), std::size(cases));
  EXPECT_TRUE(wait_for([&] {
    const std::string input = received_input(server);
    size_t ons = 0;
    // Each search begins one character after the last hit, so that every "save-on" line is counted
    // once.
    for (size_t at = input.find("save-on\n"); at != std::string::npos; at = input.find("save-on\n", at + 1)) {
      ++ons;
    }
    return ons == std::size(cases);
  }));
}

TEST_F(EngineSlow, AScheduledBackupOfAServerThatNeverConfirmsIsMadeAndSaysSo) {
  // The fake server still records the ignored command but never answers it, so the engine's own
  // waiting time has to run out.
  const ServerInstance server = start_fake("alpha", "ignore=save-all");
  sandbox.write(Path(server.path) / "world" / "level.dat", "level");
  ScheduleEntry backup = entry("backup", ScheduleAction::Backup, k_due);
  backup.backup_kind = "world";
  const ScheduleRunRecord record = run_one(backup);
  EXPECT_EQ(record.status, ScheduleRunStatus::Completed);
  // The run counts as completed; the missing confirmation shows as a sentence added to the
  // message.
  EXPECT_EQ(record.message, std::string("world 백업을 만들었습니다. ") + k_save_not_confirmed);
  EXPECT_THAT(sandbox.files_in(Path(server.path) / "backups" / "worlds"),
              ElementsAre(HasSubstr("level.dat")));
  EXPECT_TRUE(wait_for([&] { return received_input(server) == "save-off\nsave-all flush\nsave-on\n"; }))
      << received_input(server);
}

TEST_F(Engine, AConfirmationBeforeTheFlushDoesNotCount) {
  const ServerInstance server = start_fake("alpha", "ignore=save-all");
  sandbox.write(Path(server.path) / "world" / "level.dat", "level");
  // This line is in the log before the flush is sent, and the server ignores save-all, so nothing
  // later can confirm. A search through the whole log would wrongly find it.
  append_console_line(app.handle(), "alpha", server.path, "Saved the game");
  const auto made = back_up_running_server(app.handle(), "alpha", "world", 1s);
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->save_confirmed);
}

TEST_F(Engine, AConfirmationInTheMovedAsidePartCounts) {
  const ServerInstance server = start_fake();
  sandbox.write(Path(server.path) / "world" / "level.dat", "level");
  // Small enough that the burst below fills the log, so that the move happens around the flush.
  set_console_log_limit(400);
  // The flush's reply moves the log aside: the confirmation may lie on either side of the move.
  type("fake burst 20");
  ASSERT_TRUE(wait_for_console(server, "burst done"));
  const auto made = back_up_running_server(app.handle(), "alpha", "world", 5s);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->save_confirmed);
  // The limit is set without naming an application, so it would carry over into later tests if it
  // were not put back.
  set_console_log_limit(k_default_console_log_limit);
}

TEST_F(Engine, AServerWithoutConsoleInputIsNotBackedUp) {
  sandbox.add_server();
  // Entered in the list by hand, so the engine takes the server for running although no real
  // process stands behind it.
  app.state().running_servers.lock()->emplace("alpha",
                                              RunningServer{.process = std::make_shared<NoInputProcess>()});
  ScheduleEntry backup = entry("backup", ScheduleAction::Backup, k_due);
  const ScheduleRunRecord record = run_one(backup);
  EXPECT_THAT(record.error, testing::Optional(testing::StartsWith(k_console_took_no_save)));
  // Takes the made-up process out again, so that no later step treats it as a real one.
  app.state().running_servers.lock()->clear();
}

TEST_F(Engine, AStopWithABackupAfterIt) {
  const ServerInstance server = start_fake();
  sandbox.write(Path(server.path) / "world" / "level.dat", "level");
  ScheduleEntry stop = entry("stop", ScheduleAction::Stop, k_due);
  stop.backup_after_stop = true;
  stop.backup_kind = "world";
  const ScheduleRunRecord record = run_one(stop);
  EXPECT_FALSE(is_running());
  EXPECT_EQ(record.message, "서버를 안전하게 종료하고 백업했습니다.");
  // The same input as for a stop without a backup: the copy is made after the exit, so autosave
  // need not be switched off and on.
  EXPECT_EQ(received_input(server), "save-all flush\nstop\n");
  EXPECT_THAT(sandbox.files_in(Path(server.path) / "backups" / "worlds"),
              ElementsAre(HasSubstr("level.dat")));

  // A restart whose backup fails stays stopped.
  start_fake();
  ScheduleEntry restart = entry("restart", ScheduleAction::Restart, k_due);
  restart.backup_after_stop = true;
  restart.backup_kind = "mods";
  // The stop has already happened when the backup fails, so the run ends between stop and start
  // with the server down.
  const ScheduleRunRecord failed = run_one(restart);
  EXPECT_EQ(failed.status, ScheduleRunStatus::Failed);
  EXPECT_FALSE(is_running());
}

TEST_F(EngineSlow, AStopThatTimesOutLeavesTheServerRunning) {
  const ServerInstance server = start_fake("alpha", "ignore=stop");
  ScheduleEntry stop = entry("stop", ScheduleAction::Stop, k_due);
  // Keeps the wait short and reappears as the 5 seconds in the error text.
  stop.shutdown_timeout_seconds = 5;
  const ScheduleRunRecord record = run_one(stop);
  EXPECT_EQ(record.status, ScheduleRunStatus::Failed);
  EXPECT_EQ(record.error, "서버가 5초 안에 종료되지 않았습니다. 안전을 위해 강제 종료하지 않았습니다.");
  // The two checks differ: the first asks the application's own list, the second the process
  // itself, which must not have been killed.
  EXPECT_TRUE(is_running());
  EXPECT_TRUE(is_fake_server_alive(server));
}

TEST_F(Engine, PlayersOnlinePutAStopOff) {
  const ServerInstance server = start_fake();
  type("fake join Alex");
  type("fake join Steve");
  // The players are counted from the run log, so both joins must be in it before the pass.
  ASSERT_TRUE(wait_for_console(server, "Steve joined the game"));
  ScheduleEntry stop = entry("stop", ScheduleAction::Stop, k_due);
  // Two players are online, so the first of three allowed delays is used: 09:00 plus 10 minutes
  // gives a next run at 09:10, and the message shows 1/3.
  stop.player_policy = {.mode = PlayerPolicyMode::Delay, .delay_minutes = 10, .max_delays = 3};
  const ScheduleRunRecord record = run_one(stop);
  EXPECT_EQ(record.status, ScheduleRunStatus::Delayed);
  EXPECT_EQ(record.message, "현재 2명이 접속 중입니다 (Alex, Steve). 10분 뒤로 예약을 연기했습니다. (1/3)");
  EXPECT_EQ(record.delay_count, 1);
  EXPECT_EQ(stored_entry("stop").next_run_at_utc, at("2024-05-01T09:10:00Z"));
  EXPECT_TRUE(is_running());
  // Neither "list" nor "stop" was sent: the log was enough to count the players, and a delayed
  // stop does not touch the server.
  EXPECT_EQ(received_input(server), "fake join Alex\nfake join Steve\n");
}

TEST_F(Engine, WithoutARunLogTheConsoleIsAskedAndTheStopCancelled) {
  const ServerInstance server = start_fake();
  type("fake join Alex");
  type("fake join Steve");
  ASSERT_TRUE(wait_for_console(server, "Steve joined the game"));
  // With the join lines gone the log cannot tell who is online, so the engine has to type "list"
  // and wait for the answer. That wait is what the lower bound on the time below checks.
  sandbox.write(console_log_path(server.path), "");
  ScheduleEntry stop = entry("stop", ScheduleAction::Stop, k_due);
  stop.player_policy.mode = PlayerPolicyMode::Cancel;
  const auto before = std::chrono::steady_clock::now();
  const ScheduleRunRecord record = run_one(stop);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 850ms);
  EXPECT_EQ(record.status, ScheduleRunStatus::Cancelled);
  EXPECT_EQ(record.message, "현재 2명이 접속 중입니다 (Alex, Steve). 이번 예약을 취소했습니다.");
  EXPECT_EQ(received_input(server), "fake join Alex\nfake join Steve\nlist\n");
  EXPECT_TRUE(is_running());
}

TEST_F(Engine, AServerWhoseMarkIsHeldIsNotTouched) {
  add_fake_server(sandbox);
  {
    // The record says what holds the mark.
    const auto held = must(claim_server(app.state(), "alpha", k_making_backup));
    // The claim ends with this block, so the second half begins with the mark free.
    const ScheduleRunRecord record = run_one(entry("start", ScheduleAction::Start, k_due));
    EXPECT_EQ(record.status, ScheduleRunStatus::Failed);
    EXPECT_EQ(record.message, "시작 예약 실행에 실패했습니다.");
    EXPECT_EQ(record.error, k_making_backup.refusal);
    EXPECT_FALSE(is_running());
  }

  // The set is emptied after the poisoning, so the refusal below comes from the poisoned lock and
  // not from an id left in it. With no holder to name, the error is the general busy text.
  poison(app.state().busy_server_ids);
  app.state().busy_server_ids.lock()->clear();
  EXPECT_EQ(run_one(entry("start", ScheduleAction::Start, k_due)).error, k_server_busy);
  EXPECT_FALSE(is_running());
}

TEST_F(Engine, AStartDuringAScheduledRestartIsRefusedAndOneDuringAScheduledBackupComesIn) {
  const ServerInstance server = start_fake();
  sandbox.write(Path(server.path) / "world" / "level.dat", "level");
  ScheduleEntry restart = entry("restart", ScheduleAction::Restart, k_due);
  ScheduleEntry backup = entry("backup", ScheduleAction::Backup, k_due);
  for (ScheduleEntry* scheduled : {&restart, &backup}) {
    scheduled->backup_after_stop = true;
    scheduled->backup_kind = "world";
  }
  // Both schedules have the same flags, so the different answers come from the action. A start is
  // turned away while a restart will bring the server back itself, but comes in during a backup;
  // "(no error)" is the expected text for success.
  const std::pair<ScheduleEntry, std::string> cases[] = {
      {restart, k_running_schedule.refusal},
      {backup, "(no error)"},
  };
  for (const auto& [scheduled, answer] : cases) {
    SCOPED_TRACE(scheduled.id);
    // The restart case leaves the server running, and the backup case needs it stopped before its
    // run begins.
    if (scheduled.action == ScheduleAction::Backup) must(stop_server(app.handle(), "alpha"));
    // The run waits while its backup is being made whole: the server is stopped then.
    std::promise<void> reached;
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    // Runs on the thread of the schedule. It stops at the first rename to a "world-" name, reports
    // that through `reached` and waits for the test. `first` keeps the promise from being set
    // twice, which would throw, and the limited wait keeps a failed test from hanging. Returning
    // true lets the rename go on.
    before_rename = [&, first = true](std::string_view to) mutable {
      if (first && to.find("world-") != std::string_view::npos) {
        first = false;
        reached.set_value();
        release.wait_for(10s);
      }
      return true;
    };
    // Declared after the promises and the hook's other locals, so it is destroyed before them: a
    // future from std::async waits for its task, which still uses them by reference.
    std::future<ScheduleRunRecord> record =
        std::async(std::launch::async, [&] { return run_one(scheduled); });
    ASSERT_EQ(reached.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(error_of(start_server(app.handle(), "alpha")), answer);
    released.set_value();
    ASSERT_EQ(record.wait_for(30s), std::future_status::ready);
    // Cleared once the run has ended, because its thread reads the hook and the hook refers to
    // locals of this loop step.
    before_rename = nullptr;
    EXPECT_EQ(record.get().status, ScheduleRunStatus::Completed);
    // True in both cases for different reasons: the restart starts the server itself, while after
    // the backup it is the test's own start that counts.
    EXPECT_TRUE(is_running());
    EXPECT_TRUE(wait_for_console(server));
  }
}

TEST_F(Engine, AFinishThatCannotBeStoredIsReportedOnceAndItsActionNotRepeated) {
  add_fake_server(sandbox);
  store_with({entry("start", ScheduleAction::Start, k_due)});
  // Every save of the store fails, the finish's and those of its later tries.
  std::atomic<bool> failing = true;
  // Refuses just the renames that put the store in place, so the server's own files can still be
  // written. The first store was saved before the hook was set.
  before_rename = [&](std::string_view to) { return !to.ends_with("/schedules.json") || !failing; };
  pass(k_due);
  EXPECT_TRUE(is_running());
  EXPECT_THAT(history(), IsEmpty());
  // In the file the schedule is still enabled and due, since its end could not be saved. The
  // engine must remember that it ran: these passes try the save again but add no second Running
  // status and no second error.
  pass(shifted(k_due, 2));
  pass(shifted(k_due, 4));
  EXPECT_THAT(notified(), ElementsAre(ScheduleRunStatus::Running, ScheduleRunStatus::Failed));
  const auto errors = app.payloads("schedule-engine-error");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_THAT(errors[0], HasSubstr(R"("scheduleId":"start")"));
  EXPECT_EQ(events_of<ScheduleNotification>("notification").back().message,
            "예약 엔진이 작업 결과를 저장하지 못했습니다.");

  failing = false;
  // The result kept in memory is now stored as it was: the record has the message of the
  // successful start and the start time k_due, not the time of this pass.
  pass(shifted(k_due, 6));
  before_rename = nullptr;
  ASSERT_EQ(history().size(), 1);
  EXPECT_EQ(history()[0].message, "서버를 시작했습니다.");
  EXPECT_EQ(history()[0].started_at_utc, k_due);
  EXPECT_FALSE(stored_entry("start").enabled);
  EXPECT_EQ(app.payloads("schedule-run-finished").size(), 1);
  // The kept result must be dropped once it is stored, or this pass would add it to the history
  // again.
  pass(shifted(k_due, 8));
  EXPECT_EQ(history().size(), 1);
  EXPECT_THAT(notified(), ElementsAre(ScheduleRunStatus::Running, ScheduleRunStatus::Failed,
                                      ScheduleRunStatus::Completed));
}

TEST_F(Engine, ARunNowWhoseFinishCannotBeStoredIsStoredByTheEngineLater) {
  add_fake_server(sandbox);
  store_with({entry("start", ScheduleAction::Start, k_due)});
  std::atomic<bool> failing = true;
  before_rename = [&](std::string_view to) { return !to.ends_with("/schedules.json") || !failing; };
  set_now(shifted(k_due, 30));
  // The error is about the save alone; the action has already been carried out, as the next check
  // shows.
  EXPECT_THAT(run_schedule_now(app.handle(), "start").error(),
              testing::StartsWith("예약 파일을 교체하지 못했습니다"));
  EXPECT_TRUE(is_running());
  // Run now reports only to its caller.
  EXPECT_THAT(app.payloads("schedule-engine-error"), IsEmpty());

  failing = false;
  // The one-off schedule is still due in the file at this point. The pass has to store the waiting
  // record, still marked as manual, instead of running the start again.
  pass(shifted(k_due, 31));
  before_rename = nullptr;
  ASSERT_EQ(history().size(), 1);
  EXPECT_TRUE(history()[0].manual);
  EXPECT_FALSE(stored_entry("start").enabled);
  EXPECT_THAT(notified(), ElementsAre(ScheduleRunStatus::Running, ScheduleRunStatus::Completed));
}

TEST_F(Engine, AScheduleSwitchedOffWhileAnEarlierOneRunsIsNotRun) {
  // The slow stop keeps the pass busy with "alpha" long enough for the test to change the other
  // schedule.
  start_fake("alpha", "stop-delay-ms=2000");
  add_fake_server(sandbox, "beta");
  store_with(
      {entry("stop", ScheduleAction::Stop, k_due), entry("start", ScheduleAction::Start, k_due, "beta")});
  set_now(k_due);
  // Calls the engine directly instead of through pass, so that the result comes back through the
  // future and is checked on the test's thread.
  auto passed = std::async(std::launch::async, [&] { return run_engine_pass(app.handle(), k_due); });
  // This line shows that the stop is under way, so the switch-off below falls inside the pass. Had
  // the pass kept the list it read at the beginning, it would still start "beta".
  ASSERT_TRUE(wait_for_console(must(find_server("alpha")), "Saving worlds"));
  must(set_schedule_enabled(app.state(), "start", false, k_due));
  ASSERT_TRUE(passed.get());
  EXPECT_FALSE(is_running("beta"));
  ASSERT_EQ(history().size(), 1);
  EXPECT_EQ(history()[0].schedule_id, "stop");
}

TEST_F(Engine, RunsDueSchedulesInFileOrderAndJudgesEachByThePassInstant) {
  add_fake_server(sandbox);
  // One second past the grace: 2 minutes are 120 seconds and the run is 121 late. In whole minutes
  // that is 2, which is why the message names 2 minutes twice.
  ScheduleEntry late = entry("late", ScheduleAction::Backup, shifted(k_due, -121));
  late.missed_grace_minutes = 2;
  // "first" stands before "late" although "late" was due earlier, so the order of the records
  // shows that the file's order counts. "later" is due one second after the pass and must be left
  // alone.
  store_with({entry("first", ScheduleAction::Start, k_due), late,
              entry("later", ScheduleAction::Start, shifted(k_due, 1)),
              entry("paused", ScheduleAction::Start, k_due)});
  must(set_schedule_enabled(app.state(), "paused", false, k_due));
  pass(k_due);
  const auto runs = history();
  ASSERT_EQ(runs.size(), 2);
  EXPECT_EQ(runs[0].schedule_id, "first");
  EXPECT_EQ(runs[1].schedule_id, "late");
  EXPECT_EQ(runs[1].status, ScheduleRunStatus::Missed);
  EXPECT_EQ(runs[1].message, "예약 시간이 2분 지나 허용 시간 2분을 초과했습니다.");
  EXPECT_FALSE(stored_entry("late").enabled);
  EXPECT_TRUE(stored_entry("later").enabled);
}

TEST_F(Engine, AScheduleBeingRunNowIsSkippedWithoutARecord) {
  store_with({entry("start", ScheduleAction::Start, k_due)});
  // Sets the mark that a run-now call holds, without running anything, so the pass finds the
  // schedule taken.
  ASSERT_TRUE(mark_schedule_running(app.state(), "start"));
  pass(k_due);
  EXPECT_THAT(history(), IsEmpty());
  EXPECT_THAT(schedule_event_names(), IsEmpty());
  clear_schedule_running(app.state(), "start");
  // "other" was never marked, so its refusal can come from the poisoned lock alone.
  poison(app.state().running_schedule_ids);
  EXPECT_FALSE(mark_schedule_running(app.state(), "other"));
}

TEST_F(Engine, RunNowRefusesASecondCallWhileTheFirstRuns) {
  start_fake("alpha", "stop-delay-ms=2000");
  // Due the next day, so the call runs it ahead of its time and must not use up that run.
  store_with({daily("stop", ScheduleAction::Stop, at("2024-05-02T09:00:00Z"))});
  set_now(k_due);
  const CommandTable table = scheduler_commands();
  auto first = std::async(std::launch::async,
                          [&] { return app.call(table, "run_schedule_now", R"({"scheduleId":"stop"})"); });
  // The second call may be made only once the first holds its mark; otherwise either of them could
  // be the one refused. The slow stop keeps the first one running meanwhile.
  ASSERT_TRUE(wait_for([&] { return app.state().running_schedule_ids.lock()->contains("stop"); }));
  EXPECT_EQ(app.call(table, "run_schedule_now", R"({"scheduleId":"stop"})").error(),
            "같은 예약이 이미 실행 중입니다.");
  const auto answered = first.get();
  ASSERT_TRUE(answered);
  const auto record = must(read_json_text<ScheduleRunRecord>(*answered));
  EXPECT_EQ(record.status, ScheduleRunStatus::Completed);
  EXPECT_TRUE(record.manual);
  // Not due yet: the schedule keeps its time.
  EXPECT_EQ(stored_entry("stop").next_run_at_utc, at("2024-05-02T09:00:00Z"));
  // The mark is free again after the first run, so a further call is accepted although the server
  // has already stopped.
  EXPECT_TRUE(app.call(table, "run_schedule_now", R"({"scheduleId":"stop"})"));
  EXPECT_EQ(app.call(table, "run_schedule_now", R"({"scheduleId":"none"})").error(),
            "실행할 예약을 찾을 수 없습니다.");
}

TEST_F(Engine, RunNowOfADueOneOffScheduleEndsIt) {
  // The action is a stop in spite of the id, and no server was added. The outcome of the run is
  // not checked, just that it ends the schedule.
  store_with({entry("backup", ScheduleAction::Stop, k_due)});
  set_now(shifted(k_due, 3600));
  const ScheduleRunRecord record = must(run_schedule_now(app.handle(), "backup"));
  // The record keeps the planned 09:00, not the 10:00 at which the call was made.
  EXPECT_EQ(record.scheduled_for_utc, k_due);
  EXPECT_FALSE(stored_entry("backup").enabled);
}

TEST_F(Engine, RunNowIsRefusedDuringAnUpdateAndAtTheExit) {
  store_with({entry("start", ScheduleAction::Start, k_due)});
  app.state().app_update_phase = AppUpdatePhase::Installing;
  EXPECT_EQ(run_schedule_now(app.handle(), "start").error(), k_refused_during_update);
  // Set back so that the second refusal can come from the shutdown flag alone.
  app.state().app_update_phase = AppUpdatePhase::Idle;
  app.state().shutting_down = true;
  EXPECT_EQ(run_schedule_now(app.handle(), "start").error(), k_refused_at_exit);
  // Both calls are turned away before a record is made, so the schedule remains to be run later.
  EXPECT_THAT(history(), IsEmpty());
}

}  // namespace
}  // namespace emberkeep::test
