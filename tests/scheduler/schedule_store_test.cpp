/*
 * Drives load_schedule_store and save_schedule_store through real files in a sandbox. Loading is
 * given absent, broken, older and out-of-range content and must answer with a store in the current
 * schema or an error text. Saving is watched through before_disk_call, a global hook that sees
 * each wrapped disk call by name and can record it, make it fail by returning false, or kill the
 * process. The hook stays set until it is cleared, so tests reset it before they read the results
 * back.
 */
#include "commands/scheduler/schedule_store.h"

#include <gmock/gmock.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>

#include "commands/models/json.h"
#include "commands/models/text.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

Instant at(std::string_view text) {
  return must(parse_rfc3339(text));
}

// Passed to the loader as the current time; it decides which one-off schedules are still ahead.
const Instant k_now = at("2024-05-01T00:00:00Z");

/// An entry's JSON with these members put in front of (and so overriding, for the reader, nothing of) the
/// required ones: members that the required ones lack are added.
std::string entry_json(const std::string& id, const std::string& extra = "") {
  // The text leaves out enabled, the next run and the policies, so loading it shows the defaults.
  // The extra members land after the required ones; repeating a required key here would put that
  // key into the object twice.
  return R"({"id":")" + id +
         R"(","serverId":"alpha","action":"stop","scheduledAtUtc":"2024-06-01T00:00:00Z",)"
         R"("repeat":{"kind":"once","timezoneOffsetMinutes":0},"createdAtUtc":"2024-04-01T00:00:00Z",)"
         R"("updatedAtUtc":"2024-04-01T00:00:00Z")" +
         (extra.empty() ? "" : "," + extra) + "}";
}

// The number goes into the id, "r1", "r2" and so on, so a test can tell which records are left
// after the history is cut.
std::string run_json(int number) {
  return R"({"id":"r)" + std::to_string(number) +
         R"(","scheduleId":"s","serverId":"alpha","action":"stop","scheduledForUtc":"2024-04-01T00:00:00Z",)"
         R"("startedAtUtc":"2024-04-01T00:00:00Z","finishedAtUtc":"2024-04-01T00:00:01Z","status":"missed",)"
         R"("message":"m","manual":false})";
}

class ScheduleStoreFile : public testing::Test {
 protected:
  // Uses the fixed k_now, so that arming and disabling come out the same on any day.
  [[nodiscard]] Result<ScheduleStore> load() const { return load_schedule_store(path, k_now); }

  Sandbox sandbox;
  // Initialised from sandbox, so it has to stay declared after it.
  const Path path = sandbox.path("schedules.json");
};

TEST_F(ScheduleStoreFile, LoadsWhatTheFilesHold) {
  struct Case {
    std::string name;
    // No value means that the file is absent, which loads as an empty store. An empty text means a
    // file of zero bytes, which is an error.
    std::optional<std::string> current;
    std::optional<std::string> previous;
    /// A part of the error, or of the loaded store written compactly.
    std::string outcome;
  };
  // Version 2 with the default settings; what a missing file, an empty object and an empty older
  // list turn into.
  const std::string empty_store =
      R"({"schemaVersion":2,"settings":{"defaultMissedGraceMinutes":15,"historyLimit":500},"schedules":[],"history":[]})";
  const std::string newer = "이 예약 파일은 더 최신 버전(3)에서 만들어졌습니다.";
  const std::string unconvertible = "예약 파일을 변환하지 못했습니다: ";
  // The previous file is read only when the current one is absent; a broken current file is an
  // error even beside a good previous one. A list at the top level is the older layout.
  // schemaVersion wins over version, so 5 beside 2 loads. Versions 0 and 1 load and come out as 2,
  // and 3 is refused as newer.
  const std::vector<Case> cases = {
      {"none", std::nullopt, std::nullopt, empty_store},
      {"previous only", std::nullopt, R"({"schedules":[)" + entry_json("p") + "]}",
       R"("schedules":[{"id":"p")"},
      {"broken beside a good previous", "{", R"({"schedules":[)" + entry_json("p") + "]}",
       "예약 파일 형식이 올바르지 않습니다: "},
      {"zero bytes", "", std::nullopt, "예약 파일 형식이 올바르지 않습니다: "},
      {"not UTF-8", "{\"x\":\"\xff\"}", std::nullopt, "예약 파일을 읽지 못했습니다: "},
      {"empty object", "{}", std::nullopt, empty_store},
      {"older list", "[" + entry_json("a") + "," + entry_json("b") + "]", std::nullopt,
       R"({"schemaVersion":2,"settings":{"defaultMissedGraceMinutes":15,"historyLimit":500},"schedules":[{"id":"a")"},
      {"older empty list", "[]", std::nullopt, empty_store},
      {"older list, bad entry", R"([{"id":"a"}])", std::nullopt,
       "이전 예약 목록을 변환하지 못했습니다: missing field"},
      {"schemaVersion 3", R"({"schemaVersion":3})", std::nullopt, newer},
      {"version 3", R"({"version":3})", std::nullopt, newer},
      {"schemaVersion first", R"({"version":5,"schemaVersion":2})", std::nullopt, empty_store},
      {"schemaVersion 0", R"({"schemaVersion":0})", std::nullopt, empty_store},
      {"schemaVersion 1", R"({"schemaVersion":1,"history":[)" + run_json(1) + "]}", std::nullopt,
       R"({"schemaVersion":2,)"},
      {"schemaVersion as text", R"({"schemaVersion":"2"})", std::nullopt,
       unconvertible + "invalid type: string"},
      {"negative version", R"({"schemaVersion":-4})", std::nullopt, unconvertible + "invalid value"},
      {"a number", "5", std::nullopt, unconvertible + "invalid type: integer `5`"},
      {"no repeat", R"({"schedules":[)" + replace_all(entry_json("a"), R"("repeat")", R"("rePeat")") + "]}",
       std::nullopt, unconvertible + "missing field `repeat`"},
      {"no createdAtUtc",
       R"({"schedules":[)" + replace_all(entry_json("a"), R"("createdAtUtc")", R"("created")") + "]}",
       std::nullopt, unconvertible + "missing field `createdAtUtc`"},
  };
  for (const auto& [name, current, previous, outcome] : cases) {
    SCOPED_TRACE(name);
    // The cases share one folder, so both files are removed first. In the first round there is
    // nothing to remove, hence the ignored results.
    std::ignore = remove_file(path);
    std::ignore = remove_file(sandbox.path("schedules.json.previous"));
    if (current) sandbox.write("schedules.json", *current);
    if (previous) sandbox.write("schedules.json.previous", *previous);
    // Taken before loading: a load, even one that falls back to the previous file or fails, must
    // not add, rename or remove a file.
    const std::vector<std::string> files_before = sandbox.files_in(".");

    const Result<ScheduleStore> store = load();
    // Loaded store and error text go through the same check, so one table serves successes and
    // failures.
    EXPECT_THAT(store ? to_compact_json(*store) : store.error(), HasSubstr(outcome));
    EXPECT_EQ(sandbox.files_in("."), files_before);
  }
}

TEST_F(ScheduleStoreFile, LoadingBringsValuesIntoRangeAndArmsEnabledSchedules) {
  struct Case {
    std::string name;
    std::string members;
    std::string expected;
  };
  // Daily 07:00 in Seoul, with k_now at 09:00 there, gives the next morning, 22:00 UTC on 1 May. A
  // one-off one second ahead is armed; one exactly at k_now loses its next run and is disabled. An
  // unknown zone, or a repeating rule without a repeating trigger, disables just that entry and
  // leaves the reason in lastError instead of failing the load. A next run already in the file is
  // kept even when it is past. Names recur where one situation is checked by several members.
  const std::vector<Case> cases = {
      {"one-off ahead", "", R"("nextRunAtUtc":"2024-06-01T00:00:00Z",)"},
      {"defaults", "", R"("enabled":true,)"},
      {"defaults", "",
       R"("backupKind":"full","playerPolicy":{"mode":"proceed","delayMinutes":10,"maxDelays":3},)"
       R"("missedGraceMinutes":15,"shutdownTimeoutSeconds":60,)"},
      {"short timeout", R"("shutdownTimeoutSeconds":1)", R"("shutdownTimeoutSeconds":5,)"},
      {"long timeout", R"("shutdownTimeoutSeconds":3600)", R"("shutdownTimeoutSeconds":600,)"},
      {"policy", R"("playerPolicy":{"mode":"cancel","delayMinutes":0,"maxDelays":50})",
       R"("playerPolicy":{"mode":"cancel","delayMinutes":1,"maxDelays":20},)"},
      {"grace", R"("missedGraceMinutes":2000)", R"("missedGraceMinutes":1440,)"},
      {"no grace", R"("missedGraceMinutes":0)", R"("missedGraceMinutes":0,)"},
      {"offsets", R"("announcements":{"offsetsSeconds":[0,60,60,600],"messageTemplate":" "})",
       R"("offsetsSeconds":[600,60],"messageTemplate":"[Emberkeep] 서버가)"},
      {"one-off ahead", R"("scheduledAtUtc":"2024-05-01T00:00:01Z")",
       R"("nextRunAtUtc":"2024-05-01T00:00:01Z",)"},
      {"one-off now", R"("scheduledAtUtc":"2024-05-01T00:00:00Z")", R"("nextRunAtUtc":null,)"},
      {"one-off now", R"("scheduledAtUtc":"2024-05-01T00:00:00Z")", R"("enabled":false,)"},
      {"daily",
       R"("trigger":{"kind":"daily","time":"07:00","timezone":"Asia/Seoul"},"repeat":{"kind":"daily",)"
       R"("timezoneOffsetMinutes":540,"timeOfDay":"07:00:00"})",
       R"("nextRunAtUtc":"2024-05-01T22:00:00Z",)"},
      {"daily without a zone",
       R"("trigger":{"kind":"daily","time":"07:00","timezone":"Mars/Base"},"repeat":{"kind":"daily",)"
       R"("timezoneOffsetMinutes":540,"timeOfDay":"07:00:00"})",
       R"("enabled":false,)"},
      {"daily without a zone",
       R"("trigger":{"kind":"daily","time":"07:00","timezone":"Mars/Base"},"repeat":{"kind":"daily",)"
       R"("timezoneOffsetMinutes":540,"timeOfDay":"07:00:00"})",
       R"("lastError":"지원하지 않는 시간대입니다: Mars/Base",)"},
      {"repeating rule, one-off trigger",
       R"("trigger":{"kind":"at","at":"2030-01-01T00:00:00Z"},"repeat":{"kind":"daily","timezoneOffsetMinutes":0})",
       R"("enabled":false,)"},
      {"repeating rule, one-off trigger",
       R"("trigger":{"kind":"at","at":"2030-01-01T00:00:00Z"},"repeat":{"kind":"daily","timezoneOffsetMinutes":0})",
       R"("lastError":"다음 실행 시각이 없어 예약을 비활성화했습니다.",)"},
      {"disabled", R"("enabled":false,"scheduledAtUtc":"2024-05-01T00:00:01Z")", R"("nextRunAtUtc":null,)"},
      {"past next run", R"("nextRunAtUtc":"2020-01-01T00:00:00Z")",
       R"("nextRunAtUtc":"2020-01-01T00:00:00Z",)"},
  };
  for (const auto& [name, members, expected] : cases) {
    // Later members are read over earlier ones only in the arguments; here the required ones are replaced.
    std::string entry = entry_json("a");
    if (!members.empty()) {
      // Merged as parsed objects because some cases replace required members such as
      // scheduledAtUtc or repeat; assigning by key leaves one value for each.
      Json object = must(parse_json(entry));
      const Json changes = must(parse_json("{" + members + "}"));
      for (const auto& [key, value] : changes.items()) object[key] = value;
      entry = to_compact_json(object);
    }
    sandbox.write("schedules.json", R"({"schedules":[)" + entry + "]}");
    const Result<ScheduleStore> store = load();
    EXPECT_THAT(store ? to_compact_json(store->schedules) : store.error(), HasSubstr(expected)) << name;
  }
}

TEST_F(ScheduleStoreFile, SettingsAreBoundedAndTheHistoryCut) {
  std::string history;
  // Builds r1 to r12 in order, with a comma before each record but the first.
  for (int number = 1; number <= 12; ++number) history += (number > 1 ? "," : "") + run_json(number);
  struct Case {
    std::string settings;
    std::string expected_settings;
    size_t kept;
  };
  // A limit of 0 rises to 10 and 100000 falls to 5000, so only the first case cuts the twelve
  // records. A default grace of 0 turns into 15 here, unlike the grace of a single schedule, where
  // 0 is kept.
  const std::vector<Case> cases = {
      {R"({"historyLimit":0,"defaultMissedGraceMinutes":0})",
       R"({"defaultMissedGraceMinutes":15,"historyLimit":10})", 10},
      {R"({"historyLimit":100000,"defaultMissedGraceMinutes":5000})",
       R"({"defaultMissedGraceMinutes":1440,"historyLimit":5000})", 12},
      {"{}", R"({"defaultMissedGraceMinutes":15,"historyLimit":500})", 12},
  };
  for (const auto& [settings, expected_settings, kept] : cases) {
    sandbox.write("schedules.json", R"({"settings":)" + settings + R"(,"history":[)" + history + "]}");
    const ScheduleStore store = must(load());
    EXPECT_EQ(to_compact_json(store.settings), expected_settings);
    ASSERT_EQ(store.history.size(), kept);
    // With 10 of 12 records left and r12 still last, the cut takes older records rather than the
    // end of the list.
    EXPECT_EQ(store.history.back().id, "r12");
  }
}

ScheduleStore sample_store() {
  // Read without the loader, so nothing is armed or limited here. The entry therefore brings its
  // own next run and sound values, and loading a saved copy gives back an equal store. The last
  // message holds quotes, a tab, a control character, a slash and Korean text to exercise the
  // escaping.
  ScheduleStore store = must(read_json_text<ScheduleStore>(
      R"({"schedules":[)" +
      entry_json(
          "schedule-1",
          R"("trigger":{"kind":"weekly","time":"10:00","weekdays":[3,0,3],)"
          R"("timezone":"Asia/Seoul"},"nextRunAtUtc":"2024-06-01T00:00:00Z","lastMessage":"\"따옴표\"\t\u0001/끝")") +
      R"(],"history":[)" + run_json(1) + "]}"));
  return store;
}

TEST_F(ScheduleStoreFile, SavesTheIndentedLayoutByteForByte) {
  // The folder "new" does not exist yet; saving has to create it.
  must(save_schedule_store(sandbox.path("new/schedules.json"), sample_store()));
  EXPECT_EQ(sandbox.read("new/schedules.json"),
            must(read_file(EMBERKEEP_SCHEDULER_FIXTURES "/saved_store.json")));
  // The round trip must lose nothing, the escaped message included.
  EXPECT_EQ(must(load_schedule_store(sandbox.path("new/schedules.json"), k_now)), sample_store());

  must(save_schedule_store(path, ScheduleStore{}));
  // Two spaces for each level, empty lists as [] and no line break at the end.
  EXPECT_EQ(sandbox.read("schedules.json"),
            "{\n  \"schemaVersion\": 2,\n  \"settings\": {\n    \"defaultMissedGraceMinutes\": 15,\n"
            "    \"historyLimit\": 500\n  },\n  \"schedules\": [],\n  \"history\": []\n}");
}

TEST_F(ScheduleStoreFile, SavingLeavesOnlyTheStore) {
  // Leftovers of both side files are in place before the save, and neither may be there
  // afterwards.
  sandbox.write("schedules.json.previous", "[]");
  sandbox.write("schedules.json.tmp", std::string(3000, 'x'));
  must(save_schedule_store(path, sample_store()));
  EXPECT_THAT(sandbox.files_in("."), ElementsAre("schedules.json"));

  std::vector<std::string> calls;
  // Returning true lets the call go ahead, so this hook only records the order.
  before_disk_call = [&](std::string_view call) {
    calls.emplace_back(call);
    return true;
  };
  must(save_schedule_store(path, ScheduleStore{}));
  // The hook refers to the local list, so it must not outlive this test.
  before_disk_call = nullptr;
  // No previous copy is ever made, so none is removed either.
  EXPECT_THAT(calls, ElementsAre("write", "fsync", "rename", "fsync", "unlink"));
  EXPECT_THAT(sandbox.files_in("."), ElementsAre("schedules.json"));
}

TEST_F(ScheduleStoreFile, AFailedSaveNamesItsStepAndKeepsTheOldStore) {
  must(save_schedule_store(path, sample_store()));
  struct Case {
    std::string failing_call;
    std::string error;
  };
  // The hook's failure reaches the caller as an I/O error. The text names the step: write and
  // fsync belong to the temporary file, rename to the exchange. A failing fsync is met at the
  // first of the two, before the rename, so the old store is still in place.
  const std::vector<Case> cases = {
      {"write", "임시 예약 파일을 저장하지 못했습니다: Input/output error (os error 5)"},
      {"fsync", "임시 예약 파일을 저장하지 못했습니다: Input/output error (os error 5)"},
      {"rename", "예약 파일을 교체하지 못했습니다: Input/output error (os error 5)"},
  };
  for (const auto& [failing_call, error] : cases) {
    // Only calls of the chosen name fail; the cleanup after the failure can still reach the disk.
    before_disk_call = [&](std::string_view call) { return call != failing_call; };
    const Result<> saved = save_schedule_store(path, ScheduleStore{});
    // Cleared before the checks, which load the store again and should not run through the failing
    // hook.
    before_disk_call = nullptr;
    EXPECT_EQ(error_of(saved), error);
    EXPECT_EQ(must(load()), sample_store());
    // The temporary file has to be gone after a failure too.
    EXPECT_THAT(sandbox.files_in("."), ElementsAre("schedules.json"));
  }

  // A folder with the name of the temporary file keeps that file from being created.
  std::ignore = create_folders(sandbox.path("schedules.json.tmp"));
  EXPECT_THAT(error_of(save_schedule_store(path, ScheduleStore{})),
              HasSubstr("임시 예약 파일을 만들지 못했습니다: "));
  // An ordinary file where the parent folder should be keeps the folder from being created.
  sandbox.write("blocked", "");
  EXPECT_THAT(error_of(save_schedule_store(sandbox.path("blocked/schedules.json"), ScheduleStore{})),
              HasSubstr("예약 폴더를 만들지 못했습니다: "));
  EXPECT_EQ(must(load()), sample_store());
}

#ifndef _WIN32  // a writer killed at a disk call: fork and the wrapped POSIX calls
TEST_F(ScheduleStoreFile, AWriterKilledAtAnyCallLeavesTheOldOrTheNewStore) {
  const ScheduleStore old_store = sample_store();
  ScheduleStore new_store = sample_store();
  // A second schedule makes the two stores unequal, so the loaded one can be told apart.
  new_store.schedules.push_back(new_store.schedules.front());
  new_store.schedules.back().id = "schedule-2";

  // The counted save must replace an existing store, as the saves in the loop do, or the number of
  // calls could differ.
  must(save_schedule_store(path, old_store));
  size_t call_count = 0;
  // Counts and always returns true, because the counter is raised before it is compared with 0.
  before_disk_call = [&](std::string_view) { return ++call_count > 0; };
  must(save_schedule_store(path, new_store));
  before_disk_call = nullptr;
  // Four calls follow the writing, so more than five means at least two writes, and the loop also
  // kills a writer between them.
  ASSERT_GT(call_count, 5u);  // several pieces of writing, then fsync, rename, fsync, unlink

  // step is the number of calls the writer completes before it dies; 0 kills it before the first
  // write.
  for (size_t step = 0; step < call_count; ++step) {
    SCOPED_TRACE("killed before call " + std::to_string(step));
    // Puts the old store back. The writer killed in the round before may have left its temporary
    // file, which this save has to cope with.
    must(save_schedule_store(path, old_store));
    // The child gets its own copy of memory, so the hook it sets does not affect the parent.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      size_t calls = 0;
      // Lets the first step calls through and raises SIGKILL at the next one. That signal cannot
      // be caught, so no cleanup runs, as in a sudden loss of the process.
      before_disk_call = [&](std::string_view) { return calls++ < step || std::raise(SIGKILL) == 0; };
      std::ignore = save_schedule_store(path, new_store);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
    // step is below the counted number, so the child must die by the signal. A normal exit would
    // mean that it made fewer calls than the counted save.
    ASSERT_TRUE(WIFSIGNALED(status));

    // The last four calls are fsync, rename, fsync and unlink, so the rename has index call_count
    // - 3. With six calls that is 3: a writer killed at steps 0 to 3 never renamed and leaves the
    // old store, while steps 4 and 5 leave the new one.
    const ScheduleStore loaded = must(load());
    // Before the rename the old store is whole; from the rename on, the new one.
    EXPECT_EQ(loaded, step <= call_count - 3 ? old_store : new_store);
  }
}
#endif

}  // namespace
}  // namespace emberkeep::test
