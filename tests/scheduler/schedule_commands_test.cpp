#include "commands/scheduler/schedule_commands.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>

#include "commands/scheduler/schedule_entry_builder.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "scheduler_fixture.h"

#ifndef _WIN32
extern "C" ssize_t __real_write(int file, const void* bytes, size_t size);
#endif

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

std::vector<std::string> ids_of(const std::vector<ScheduleView>& views) {
  std::vector<std::string> ids;
  for (const ScheduleView& view : views) ids.push_back(view.id);
  return ids;
}

#ifndef _WIN32
std::vector<std::string> ids_of(const std::vector<ScheduleEntry>& entries) {
  std::vector<std::string> ids;
  for (const ScheduleEntry& entry : entries) ids.push_back(entry.id);
  return ids;
}
#endif

ScheduleRunRecord run(std::string id, std::string schedule_id, ScheduleRunStatus status,
                      std::string server_id = "alpha") {
  return {.id = std::move(id),
          .schedule_id = std::move(schedule_id),
          .server_id = std::move(server_id),
          .action = ScheduleAction::Stop,
          .status = status,
          .message = "m"};
}

using ScheduleCommands = SchedulerTest;

TEST_F(ScheduleCommands, EachCommandKeepsItsBookkeeping) {
  const ScheduleView created =
      must(create_schedule(state, request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{60}}), now));
  ScheduleEntry saved = stored().schedules.at(0);
  EXPECT_EQ(saved.revision, 1u);
  EXPECT_EQ(saved.created_at_utc, now);
  EXPECT_EQ(saved.updated_at_utc, now);
  EXPECT_EQ(format_rfc3339(*saved.next_run_at_utc), "2024-05-01T01:00:00Z");
  EXPECT_EQ(created.id, saved.id);

  // What the engine keeps of a coming run, and of the last one
  saved.defer_count = 2;
  saved.sent_announcement_offsets_seconds = {600};
  saved.last_run_result = ScheduleRunStatus::Completed;
  saved.last_message = "done";
  store_with({saved});

  struct Step {
    std::string name;
    std::function<Result<ScheduleView>(const Instant&)> command;
    uint64_t revision;
    std::string next_run;
    uint32_t defer_count;
    std::vector<uint64_t> sent;
  };
  const std::vector<Step> steps = {
      {"update",
       [&](const Instant& time) {
         return update_schedule(state, saved.id,
                                request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{5}}), time);
       },
       2,
       "2024-05-01T01:05:01Z",
       0,
       {}},
      {"disable",
       [&](const Instant& time) { return set_schedule_enabled(state, saved.id, false, time); },
       3,
       "2024-05-01T01:05:01Z",
       0,
       {}},
      {"disable again",
       [&](const Instant& time) { return set_schedule_enabled(state, saved.id, false, time); },
       4,
       "2024-05-01T01:05:01Z",
       0,
       {}},
      {"enable",
       [&](const Instant& time) { return set_schedule_enabled(state, saved.id, true, time); },
       5,
       "2024-05-01T01:05:01Z",
       0,
       {}},
  };
  Instant time = at("2024-05-01T01:00:00Z");
  for (const auto& [name, command, revision, next_run, defer_count, sent] : steps) {
    SCOPED_TRACE(name);
    time = *time.plus_seconds(1);
    const ScheduleView view = must(command(time));
    const ScheduleEntry changed = stored().schedules.at(0);
    EXPECT_EQ(changed.revision, revision);
    EXPECT_EQ(changed.updated_at_utc, time);
    EXPECT_EQ(view.updated_at, time);
    EXPECT_EQ(changed.created_at_utc, now);
    EXPECT_EQ(format_rfc3339(*changed.next_run_at_utc), next_run);
    EXPECT_EQ(changed.defer_count, defer_count);
    EXPECT_EQ(changed.sent_announcement_offsets_seconds, sent);
    EXPECT_EQ(changed.last_message, "done");
    EXPECT_EQ(changed.last_run_result, ScheduleRunStatus::Completed);
  }

  // Only enabled schedules are switched off and counted.
  store_with({stored().schedules.at(0), entry("off", ScheduleAction::Start, std::nullopt, false)});
  EXPECT_EQ(must(disable_all_schedules(state, at("2024-05-01T02:00:00Z"))), 1u);
  const ScheduleStore after = stored();
  EXPECT_EQ(after.schedules.at(0).revision, 6u);
  EXPECT_FALSE(after.schedules.at(0).enabled);
  EXPECT_EQ(after.schedules.at(0).updated_at_utc, at("2024-05-01T02:00:00Z"));
  EXPECT_EQ(after.schedules.at(0).next_run_at_utc, at("2024-05-01T01:05:01Z"));
  EXPECT_EQ(after.schedules.at(1).revision, 1u);
}

TEST_F(ScheduleCommands, ListsInNextRunOrderThroughTheFilter) {
  const Instant early = at("2024-06-01T00:00:00Z");
  const Instant late = at("2024-06-01T00:00:00.000000001Z");
  store_with({
      entry("late", ScheduleAction::Stop, late),
      entry("none-1", ScheduleAction::Start, std::nullopt, false),
      entry("early-1", ScheduleAction::Backup, early, true, "beta"),
      entry("early-2", ScheduleAction::Stop, early, false),
      entry("none-2", ScheduleAction::Stop, std::nullopt, false),
  });
  struct Case {
    std::optional<ScheduleFilter> filter;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {std::nullopt, {"none-1", "none-2", "early-1", "early-2", "late"}},
      {ScheduleFilter{}, {"none-1", "none-2", "early-1", "early-2", "late"}},
      {ScheduleFilter{.server_id = "alpha"}, {"none-1", "none-2", "early-2", "late"}},
      {ScheduleFilter{.server_id = "Alpha"}, {}},
      {ScheduleFilter{.action = ScheduleAction::Stop}, {"none-2", "early-2", "late"}},
      {ScheduleFilter{.action = ScheduleAction::Stop, .enabled = false}, {"none-2", "early-2"}},
      {ScheduleFilter{.enabled = true}, {"early-1", "late"}},
  };
  for (const auto& [filter, ids] : cases) {
    EXPECT_THAT(ids_of(must(list_schedules(state, filter, now))), ElementsAreArray(ids))
        << (filter ? to_compact_json(*filter) : "no filter");
  }
  EXPECT_EQ(must(active_schedule_count(state, now)), 2u);
}

TEST_F(ScheduleCommands, ViewsShowWhatTheEntryHoldsAndLeaveOutWhatIsMissing) {
  ScheduleEntry old_form = entry("old", ScheduleAction::Stop, at("2024-06-01T00:00:00Z"), true, "gone");
  old_form.trigger = std::nullopt;
  old_form.last_run_result = ScheduleRunStatus::Failed;
  old_form.last_error = "실패";
  ScheduleEntry current = entry("new", ScheduleAction::Stop, at("2024-06-01T00:00:00Z"));
  current.last_run_result = ScheduleRunStatus::Completed;
  current.last_run_at_utc = at("2024-04-30T00:00:00Z");
  current.last_message = "완료";
  store_with({old_form, current});

  const std::vector<ScheduleView> views = must(list_schedules(state, std::nullopt, now));
  const std::string old_view = to_compact_json(views.at(0));
  EXPECT_THAT(old_view, Not(HasSubstr("serverName")));
  EXPECT_THAT(old_view, HasSubstr(R"("trigger":{"kind":"at","at":"2024-06-01T00:00:00Z"})"));
  EXPECT_THAT(old_view, HasSubstr(R"("lastResult":{"status":"failed","error":"실패"},"lastError":"실패")"));
  EXPECT_EQ(to_compact_json(views.at(1)),
            R"({"schemaVersion":2,"id":"new","serverId":"alpha","serverName":"alpha","action":"stop",)"
            R"("trigger":{"kind":"at","at":"2024-06-01T00:00:00Z"},"nextRunAt":"2024-06-01T00:00:00Z",)"
            R"("createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z","enabled":true,)"
            R"("announcement":{"enabled":true,"offsetsSeconds":[600,300,60,30,10],)"
            R"("message":"[Emberkeep] 서버가 {remaining} 뒤 {action}됩니다."},"backupAfterStop":false,)"
            R"("playerPolicy":"proceed","playerDelayMinutes":10,"maxPlayerDelays":3,"delayCount":0,)"
            R"("missedRunGraceMinutes":15,"lastResult":{"status":"completed","at":"2024-04-30T00:00:00Z",)"
            R"("message":"완료"},"lastError":null})");
}

TEST_F(ScheduleCommands, HistoryIsFilteredBeforeItIsLimited) {
  std::vector<ScheduleRunRecord> history;
  for (int number = 0; number < 1200; ++number) {
    history.push_back(run("r" + std::to_string(number), number % 3 == 0 ? "s1" : "s2",
                          number % 2 == 0 ? ScheduleRunStatus::Completed : ScheduleRunStatus::Missed));
  }
  history.push_back(run("gone", "deleted", ScheduleRunStatus::Failed, "removed"));
  history.back().error = "e";
  history.back().delay_count = 2;
  must(save_schedule_store(store_path,
                           ScheduleStore{.settings = {.history_limit = 5000}, .history = history}));

  struct Case {
    std::optional<ScheduleHistoryFilter> filter;
    size_t count;
    std::string first;
    std::string second;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 100, "gone", "r1199"},
      {ScheduleHistoryFilter{.limit = 0}, 1, "gone", ""},
      {ScheduleHistoryFilter{.limit = 5000}, 1000, "gone", "r1199"},
      {ScheduleHistoryFilter{.schedule_id = "s1", .limit = 5}, 5, "r1197", "r1194"},
      {ScheduleHistoryFilter{.schedule_id = "s1", .status = ScheduleRunStatus::Missed}, 100, "r1197",
       "r1191"},
      {ScheduleHistoryFilter{.server_id = "removed"}, 1, "gone", ""},
      {ScheduleHistoryFilter{.action = ScheduleAction::Start}, 0, "", ""},
  };
  for (const auto& [filter, count, first, second] : cases) {
    const auto items = must(list_schedule_history(state, filter, now));
    ASSERT_EQ(items.size(), count) << (filter ? to_compact_json(*filter) : "no filter");
    std::vector<std::string> leading;
    for (size_t index = 0; index < std::min<size_t>(2, items.size()); ++index)
      leading.push_back(items[index].id);
    std::vector<std::string> expected;
    for (const std::string& id : {first, second}) {
      if (!id.empty()) expected.push_back(id);
    }
    EXPECT_EQ(leading, expected);
  }
  const auto items = must(list_schedule_history(state, ScheduleHistoryFilter{.limit = 2}, now));
  EXPECT_EQ(to_compact_json(items.at(0)),
            R"({"id":"gone","scheduleId":"deleted","serverId":"removed","action":"stop","status":"failed",)"
            R"("scheduledAt":"1970-01-01T00:00:00Z","startedAt":"1970-01-01T00:00:00Z",)"
            R"("finishedAt":"1970-01-01T00:00:00Z","message":"m","error":"e","delayCount":2})");
  EXPECT_EQ(to_compact_json(items.at(1)),
            R"({"id":"r1199","scheduleId":"s2","serverId":"alpha","serverName":"alpha","action":"stop",)"
            R"("status":"missed","scheduledAt":"1970-01-01T00:00:00Z","startedAt":"1970-01-01T00:00:00Z",)"
            R"("finishedAt":"1970-01-01T00:00:00Z","message":"m"})");
}

TEST_F(ScheduleCommands, ReplacingKeepsTheResultsOfRunsRecordedMeanwhile) {
  must(create_schedule(state, request(ScheduleAction::Restart, {ScheduleTrigger::AfterMinutes{60}}), now));
  const ScheduleEntry seen = stored().schedules.at(0);
  const ScheduleEntry replacement = must(build_schedule_entry(
      request(ScheduleAction::Restart, {ScheduleTrigger::AfterMinutes{90}}), now, &seen));

  // The engine finishes a run before the replacement is stored.
  ScheduleEntry ran = seen;
  ran.last_run_result = ScheduleRunStatus::Failed;
  ran.last_error = "서버가 응답하지 않습니다.";
  ran.last_message = "실패";
  ran.last_run_at_utc = *now.plus_seconds(30);
  ran.revision = 2;
  store_with({ran});

  must(replace_schedule(state, replacement, *now.plus_seconds(40)));
  const ScheduleEntry stored_entry = stored().schedules.at(0);
  EXPECT_EQ(stored_entry.revision, 3u);
  EXPECT_EQ(stored_entry.last_run_result, ScheduleRunStatus::Failed);
  EXPECT_EQ(stored_entry.last_error, ran.last_error);
  EXPECT_EQ(stored_entry.last_message, ran.last_message);
  EXPECT_EQ(stored_entry.last_run_at_utc, ran.last_run_at_utc);
  EXPECT_EQ(format_rfc3339(*stored_entry.next_run_at_utc), "2024-05-01T01:30:00Z");

  // Deleted by another writer in between: nothing is written.
  store_with({});
  const std::string before = sandbox.read("schedules.json");
  EXPECT_EQ(error_of(replace_schedule(state, replacement, now)), "수정할 예약을 찾을 수 없습니다.");
  EXPECT_EQ(sandbox.read("schedules.json"), before);
}

TEST_F(ScheduleCommands, RefusalsLeaveTheStoreAsItWas) {
  ScheduleEntry repeating = entry("daily", ScheduleAction::Restart, std::nullopt, false);
  repeating.trigger = ScheduleTrigger{ScheduleTrigger::Daily{"07:00", "Mars/Base"}};
  repeating.repeat = {.kind = RepeatKind::Daily, .time_of_day = "07:00:00"};
  store_with({entry("s", ScheduleAction::Stop, at("2024-06-01T00:00:00Z")),
              entry("past", ScheduleAction::Stop, std::nullopt, false), repeating});
  const std::string before = sandbox.read("schedules.json");
  const ScheduleRequest valid = request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{5}});

  state.running_schedule_ids.lock()->insert("s");
  EXPECT_EQ(error_of(update_schedule(state, "s", valid, now)), "현재 실행 중인 예약은 수정할 수 없습니다.");
  EXPECT_EQ(error_of(delete_schedule(state, "s", now)), "현재 실행 중인 예약은 삭제할 수 없습니다.");
  state.running_schedule_ids.lock()->clear();

  struct Case {
    std::string name;
    std::function<Result<>()> command;
    std::string error;
  };
  const auto dropped = [](auto result) -> Result<> {
    if (!result) return fail(result.error());
    return {};
  };
  const std::vector<Case> cases = {
      {"update unknown", [&] { return dropped(update_schedule(state, "x", valid, now)); },
       "수정할 예약을 찾을 수 없습니다."},
      {"update invalid",
       [&] {
         return dropped(
             update_schedule(state, "s", request(ScheduleAction::Stop, {ScheduleTrigger::At{now}}), now));
       },
       "지정 예약 시각은 현재보다 뒤여야 합니다."},
      {"delete unknown", [&] { return delete_schedule(state, "x", now); }, "삭제할 예약을 찾을 수 없습니다."},
      {"enable unknown", [&] { return dropped(set_schedule_enabled(state, "x", true, now)); },
       "예약을 찾을 수 없습니다."},
      {"enable a passed one-off", [&] { return dropped(set_schedule_enabled(state, "past", true, now)); },
       "완료되었거나 시간이 지난 일회성 예약은 다시 활성화할 수 없습니다. 새 예약을 만들어 주세요."},
      {"enable without a next run", [&] { return dropped(set_schedule_enabled(state, "daily", true, now)); },
       "지원하지 않는 시간대입니다: Mars/Base"},
      {"create invalid",
       [&] {
         return dropped(
             create_schedule(state, request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{0}}), now));
       },
       "몇 분 뒤 예약은 1분부터 10080분 사이여야 합니다."},
  };
  for (const auto& [name, command, error] : cases) {
    EXPECT_EQ(error_of(command()), error) << name;
    EXPECT_EQ(sandbox.read("schedules.json"), before) << name;
  }

  poison(state.running_schedule_ids);
  EXPECT_EQ(error_of(update_schedule(state, "s", valid, now)), "현재 실행 중인 예약은 수정할 수 없습니다.");
  EXPECT_EQ(error_of(delete_schedule(state, "s", now)), "현재 실행 중인 예약은 삭제할 수 없습니다.");
  EXPECT_TRUE(set_schedule_enabled(state, "s", false, now));

  poison(state.schedule_store_lock);
  EXPECT_EQ(error_of(list_schedules(state, std::nullopt, now)), "poisoned lock: another task failed inside");
  EXPECT_EQ(error_of(disable_all_schedules(state, now)), "poisoned lock: another task failed inside");
}

TEST_F(ScheduleCommands, EnablingPlansTheMissingNextRun) {
  ScheduleEntry repeating = entry("daily", ScheduleAction::Restart, std::nullopt, false);
  repeating.trigger = ScheduleTrigger{ScheduleTrigger::Daily{"07:00", "Asia/Seoul"}};
  repeating.repeat = {.kind = RepeatKind::Daily, .time_of_day = "07:00:00", .timezone_offset_minutes = 540};
  ScheduleEntry ahead = entry("ahead", ScheduleAction::Stop, std::nullopt, false);
  ahead.scheduled_at_utc = *now.plus_seconds(1);
  store_with({repeating, ahead});

  EXPECT_EQ(format_rfc3339(*must(set_schedule_enabled(state, "daily", true, now)).next_run_at),
            "2024-05-01T22:00:00Z");
  EXPECT_EQ(must(set_schedule_enabled(state, "ahead", true, now)).next_run_at, ahead.scheduled_at_utc);
  EXPECT_EQ(must(set_schedule_enabled(state, "ahead", false, now)).next_run_at, ahead.scheduled_at_utc);
}

TEST_F(ScheduleCommands, AStoredIdIsNeverGivenTwice) {
  // Every id that the clock could give during the call is taken already.
  const int64_t millisecond = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  std::vector<ScheduleEntry> taken;
  for (int64_t offset = 0; offset < 3000; ++offset) {
    taken.push_back(
        entry("schedule-" + std::to_string(millisecond + offset), ScheduleAction::Stop, std::nullopt, false));
  }
  store_with(taken);
  EXPECT_EQ(error_of(create_schedule(state, request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{5}}),
                                     now)),
            "예약 ID가 겹쳤습니다. 다시 시도해 주세요.");
  EXPECT_EQ(stored().schedules.size(), 3000u);

  // Two creations within one millisecond get two ids.
  store_with({});
  must(create_schedule(state, request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{5}}), now));
  must(create_schedule(state, request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{5}}), now));
  const auto schedules = stored().schedules;
  ASSERT_EQ(schedules.size(), 2u);
  EXPECT_NE(schedules[0].id, schedules[1].id);
}

TEST_F(ScheduleCommands, DisablingNoneStillWritesTheStore) {
  std::vector<ScheduleRunRecord> history;
  for (int number = 0; number < 15; ++number)
    history.push_back(run("r" + std::to_string(number), "s", ScheduleRunStatus::Completed));
  sandbox.write("schedules.json",
                to_compact_json(ScheduleStore{
                    .schema_version = 1, .settings = {.history_limit = 10}, .history = history}));
  EXPECT_EQ(must(disable_all_schedules(state, now)), 0u);
  const std::string written = sandbox.read("schedules.json");
  EXPECT_THAT(written, HasSubstr("\"schemaVersion\": 2,"));
  const ScheduleStore store = must(read_json_text<ScheduleStore>(written));
  ASSERT_EQ(store.history.size(), 10u);
  EXPECT_EQ(store.history.front().id, "r5");
}

#ifndef _WIN32  // a writer killed at a disk call: fork and the wrapped POSIX calls
TEST_F(ScheduleCommands, AWriterKilledAmidCreationsLeavesEveryCompletedOne) {
  for (const size_t kill_at : {size_t{23}, size_t{57}, size_t{101}}) {
    SCOPED_TRACE("killed before disk call " + std::to_string(kill_at));
    store_with({});
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(pipe_ends[0]);
      size_t calls = 0;
      before_disk_call = [&](std::string_view) { return calls++ < kill_at || std::raise(SIGKILL) == 0; };
      for (int count = 0; count < 40; ++count) {
        const auto created =
            create_schedule(state, request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{5}}), now);
        if (!created) ::_exit(1);
        const std::string line = created->id + "\n";
        std::ignore = __real_write(pipe_ends[1], line.data(), line.size());
      }
      ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string reported;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) reported.append(buffer, got);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::vector<std::string> completed;
    for (size_t start = 0, end; (end = reported.find('\n', start)) != std::string::npos; start = end + 1) {
      completed.push_back(reported.substr(start, end - start));
    }
    ASSERT_FALSE(completed.empty());
    // The save under way may have put its file in place before the writer died.
    const std::vector<std::string> loaded = ids_of(stored().schedules);
    ASSERT_TRUE(loaded.size() == completed.size() || loaded.size() == completed.size() + 1) << loaded.size();
    EXPECT_EQ(std::vector(loaded.begin(), loaded.begin() + static_cast<ptrdiff_t>(completed.size())),
              completed);
  }
}
#endif

}  // namespace
}  // namespace emberkeep::test
