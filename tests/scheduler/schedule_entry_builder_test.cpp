/*
 * Feeds schedule requests to build_schedule_entry and compares the resulting entries, or the
 * refusal texts, with expected values. A case starts from request(), changes the members it is
 * about, and passes the fixed instant now, so first runs do not depend on the clock. The sandbox
 * supplies the server "alpha" that the requests name. The last test passes an earlier result back
 * in as the stored entry, which switches the builder from creating to replacing.
 */
#include "commands/scheduler/schedule_entry_builder.h"

#include <gmock/gmock.h>

#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

Instant at(std::string_view text) {
  return must(parse_rfc3339(text));
}

// The announcement is deliberately untidy: offsets 0, 60, 600, 60 and a line break in the message.
// Entries built from it therefore show the tidying, which gives [600,60] and "곧 {action}". Backup
// and delay policy are switched on so that a Start entry, which drops both, differs visibly.
ScheduleRequest request(ScheduleAction action, ScheduleTrigger trigger) {
  return {.schema_version = 2,
          .server_id = "alpha",
          .action = action,
          .trigger = std::move(trigger),
          .enabled = true,
          .announcement = {.enabled = true, .offsets_seconds = {0, 60, 600, 60}, .message = "곧\n{action}"},
          .backup_after_stop = true,
          .player_policy = PlayerPolicyMode::Delay,
          .player_delay_minutes = 10,
          .max_player_delays = 3,
          .missed_run_grace_minutes = 15};
}

class BuildScheduleEntry : public testing::Test {
 protected:
  // The builder refuses a server id it cannot find, so "alpha" has to exist before a request is
  // built.
  BuildScheduleEntry() { sandbox.add_server("alpha"); }

  Sandbox sandbox;
  // This is 00:00 UTC. In Seoul 07:00 has already passed on this day, while 10:00 is still to
  // come.
  const Instant now = at("2024-05-05T09:00:00+09:00");  // a Sunday
};

TEST_F(BuildScheduleEntry, TriggersGiveTheFirstRunAndTheRepeatRule) {
  struct Case {
    // Also compared with the trigger kept in the entry, so unsorted or repeated weekdays must
    // survive there unchanged.
    ScheduleTrigger trigger;
    std::string first_run;
    // The repeat rule as compact JSON. Its weekdays run from Monday 1 to Sunday 7, while the
    // trigger counts Sunday as 0.
    std::string repeat;
  };
  // Daily 07:00 in Seoul is 22:00 UTC of the day before; that moment on 4 May is past, so the run
  // falls on 5 May at 22:00 UTC. The same time in Kolkata is 01:30 UTC, still ahead. Weekdays
  // {5,0,1,1} become [7,1,5]: the double is dropped, Sunday comes first and is written as 7.
  // Sunday 08:00 is an hour gone, so Monday 08:00 is the first run. One-off triggers have no time
  // of day and an offset of 0.
  const std::vector<Case> cases = {
      {{ScheduleTrigger::Daily{"07:00", "Asia/Seoul"}},
       "2024-05-05T22:00:00Z",
       R"({"kind":"daily","timeOfDay":"07:00:00","weekdays":[],"timezoneOffsetMinutes":540})"},
      {{ScheduleTrigger::Daily{"07:00", "Asia/Kolkata"}},
       "2024-05-05T01:30:00Z",
       R"({"kind":"daily","timeOfDay":"07:00:00","weekdays":[],"timezoneOffsetMinutes":330})"},
      // The offset is the zone's at the first run, which lies in summer time
      {{ScheduleTrigger::Daily{"12:00:30", "Europe/Berlin"}},
       "2024-05-05T10:00:30Z",
       R"({"kind":"daily","timeOfDay":"12:00:30","weekdays":[],"timezoneOffsetMinutes":120})"},
      {{ScheduleTrigger::Daily{"01:00", "America/St_Johns"}},
       "2024-05-05T03:30:00Z",
       R"({"kind":"daily","timeOfDay":"01:00:00","weekdays":[],"timezoneOffsetMinutes":-150})"},
      {{ScheduleTrigger::Weekly{"10:00", {0}, "Asia/Seoul"}},
       "2024-05-05T01:00:00Z",
       R"({"kind":"weekly","timeOfDay":"10:00:00","weekdays":[7],"timezoneOffsetMinutes":540})"},
      {{ScheduleTrigger::Weekly{"08:00", {5, 0, 1, 1}, "Asia/Seoul"}},
       "2024-05-05T23:00:00Z",
       R"({"kind":"weekly","timeOfDay":"08:00:00","weekdays":[7,1,5],"timezoneOffsetMinutes":540})"},
      {{ScheduleTrigger::AfterMinutes{10'080}},
       "2024-05-12T00:00:00Z",
       R"({"kind":"once","timeOfDay":null,"weekdays":[],"timezoneOffsetMinutes":0})"},
      {{ScheduleTrigger::At{at("2024-05-05T00:00:00.001Z")}},
       "2024-05-05T00:00:00.001Z",
       R"({"kind":"once","timeOfDay":null,"weekdays":[],"timezoneOffsetMinutes":0})"},
  };
  for (const auto& [trigger, first_run, repeat] : cases) {
    const ScheduleEntry entry = must(build_schedule_entry(request(ScheduleAction::Stop, trigger), now));
    SCOPED_TRACE(to_compact_json(trigger));
    EXPECT_EQ(format_rfc3339(entry.scheduled_at_utc), first_run);
    // No run has been deferred yet, so the next run is still the planned one.
    EXPECT_EQ(entry.next_run_at_utc, entry.scheduled_at_utc);
    EXPECT_EQ(to_compact_json(entry.repeat), repeat);
    EXPECT_EQ(entry.trigger, trigger);
  }
}

// Several requests carry two faults at once; the text that comes back shows which check runs
// first.
TEST_F(BuildScheduleEntry, RefusalsComeInTheirOrder) {
  struct Case {
    std::string name;
    ScheduleRequest request;
    std::string error;
  };
  // Wrong schema and unknown server together: the schema must be reported.
  ScheduleRequest old_schema = request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{5}});
  old_schema.schema_version = 1;
  old_schema.server_id = "missing";
  // Unknown server and 0 minutes together: the server must be reported before the trigger is
  // looked at.
  ScheduleRequest unknown_server = request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{0}});
  unknown_server.server_id = "missing";
  // Being disabled does not excuse a request from the rule that its time lies ahead.
  ScheduleRequest disabled_past = request(ScheduleAction::Start, {ScheduleTrigger::At{now}});
  disabled_past.enabled = false;
  // 0 and 10081 sit just outside the accepted 1 to 10080 minutes. A time equal to now is refused,
  // so the comparison is strict. Zone names are case-sensitive, and 7 is no weekday in a request
  // although the repeat rule uses it for Sunday.
  const std::vector<Case> cases = {
      {"schema first", old_schema, "예약 요청 스키마 버전 1은 지원하지 않습니다. 버전 2이 필요합니다."},
      {"server next", unknown_server, "서버를 찾을 수 없습니다."},
      {"0 minutes", request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{0}}),
       "몇 분 뒤 예약은 1분부터 10080분 사이여야 합니다."},
      {"10081 minutes", request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{10'081}}),
       "몇 분 뒤 예약은 1분부터 10080분 사이여야 합니다."},
      {"at now", request(ScheduleAction::Stop, {ScheduleTrigger::At{now}}),
       "지정 예약 시각은 현재보다 뒤여야 합니다."},
      {"disabled, at now", disabled_past, "지정 예약 시각은 현재보다 뒤여야 합니다."},
      {"zone", request(ScheduleAction::Stop, {ScheduleTrigger::Daily{"07:00", "asia/seoul"}}),
       "지원하지 않는 시간대입니다: asia/seoul"},
      {"time before zone", request(ScheduleAction::Stop, {ScheduleTrigger::Daily{"7", "asia/seoul"}}),
       "반복 예약 시각은 HH:mm 또는 HH:mm:ss 형식이어야 합니다."},
      {"weekday 7", request(ScheduleAction::Stop, {ScheduleTrigger::Weekly{"07:00", {7}, "Asia/Seoul"}}),
       "요일 반복은 일요일 0부터 토요일 6 사이의 요일을 하나 이상 선택해야 합니다."},
  };
  for (const auto& [name, refused, error] : cases) {
    EXPECT_EQ(error_of(build_schedule_entry(refused, now)), error) << name;
  }
}

TEST_F(BuildScheduleEntry, NumbersAreBroughtIntoRangeAndStartIgnoresStopSettings) {
  // All three numbers are 0. The delay and the number of delays rise to 1, but a grace of 0 is a
  // valid choice and stays.
  ScheduleRequest low = request(ScheduleAction::Restart, {ScheduleTrigger::AfterMinutes{1}});
  low.player_delay_minutes = 0;
  low.max_player_delays = 0;
  low.missed_run_grace_minutes = 0;
  const ScheduleEntry raised = must(build_schedule_entry(low, now));
  EXPECT_EQ(to_compact_json(raised.player_policy), R"({"mode":"delay","delayMinutes":1,"maxDelays":1})");
  EXPECT_EQ(raised.missed_grace_minutes, 0u);
  EXPECT_TRUE(raised.backup_after_stop);
  // Offset 0 is dropped, the second 60 merged and the rest sorted from the longest lead to the
  // shortest.
  EXPECT_EQ(to_compact_json(raised.announcements),
            R"({"enabled":true,"offsetsSeconds":[600,60],"messageTemplate":"곧 {action}"})");

  // The numbers exceed their upper limits: 5000 becomes 1440, 50 becomes 20 and 2000 becomes 1440.
  // The action is Start, so the delay mode turns into "proceed" and backup and announcements go
  // off, yet the policy numbers are still limited.
  ScheduleRequest high = request(ScheduleAction::Start, {ScheduleTrigger::AfterMinutes{1}});
  high.player_delay_minutes = 5000;
  high.max_player_delays = 50;
  high.missed_run_grace_minutes = 2000;
  const ScheduleEntry start = must(build_schedule_entry(high, now));
  EXPECT_EQ(to_compact_json(start.player_policy), R"({"mode":"proceed","delayMinutes":1440,"maxDelays":20})");
  EXPECT_EQ(start.missed_grace_minutes, 1440u);
  EXPECT_FALSE(start.backup_after_stop);
  EXPECT_FALSE(start.announcements.enabled);
  EXPECT_THAT(start.id, StartsWith("schedule-"));
  // A new entry starts at revision 1; a replacement counts on from the stored one.
  EXPECT_EQ(start.revision, 1u);
  EXPECT_EQ(start.created_at_utc, now);
  EXPECT_EQ(start.shutdown_timeout_seconds, 60u);
  EXPECT_EQ(start.backup_kind, "full");

  ScheduleRequest disabled = request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{1}});
  disabled.enabled = false;
  const ScheduleEntry paused = must(build_schedule_entry(disabled, now));
  EXPECT_FALSE(paused.enabled);
  // A disabled entry still gets its next run, here one minute after now.
  EXPECT_EQ(paused.next_run_at_utc, now.plus_seconds(60));
}

TEST_F(BuildScheduleEntry, AReplacementKeepsWhatTheStoredEntryOwns) {
  // Built with an earlier instant, so that a kept creation time can be told from now.
  ScheduleEntry stored = must(build_schedule_entry(
      request(ScheduleAction::Stop, {ScheduleTrigger::AfterMinutes{5}}), at("2024-01-01T00:00:00Z")));
  // These values differ from those of a fresh entry, so each check below tells a kept value from a
  // reset one.
  stored.revision = 7;
  stored.backup_kind = "world";
  stored.defer_count = 2;
  stored.sent_announcement_offsets_seconds = {600};
  stored.last_run_result = ScheduleRunStatus::Failed;
  stored.last_error = "e";
  // The stored timeout is carried over but limited to 5 to 600 seconds: 2 becomes 5, 9000 becomes
  // 600 and 90 stays.
  for (const auto& [stored_timeout, kept_timeout] :
       {std::pair<uint64_t, uint64_t>{2, 5}, {9000, 600}, {90, 90}}) {
    stored.shutdown_timeout_seconds = stored_timeout;
    const ScheduleEntry replaced = must(build_schedule_entry(
        request(ScheduleAction::Backup, {ScheduleTrigger::AfterMinutes{1}}), now, &stored));
    EXPECT_EQ(replaced.shutdown_timeout_seconds, kept_timeout);
    EXPECT_EQ(replaced.id, stored.id);
    EXPECT_EQ(replaced.revision, 8u);
    EXPECT_EQ(replaced.created_at_utc, stored.created_at_utc);
    EXPECT_EQ(replaced.updated_at_utc, now);
    EXPECT_EQ(replaced.backup_kind, "world");
    // Deferrals and sent announcements belong to the run that was planned before, so a new plan
    // starts without them. The outcome of the last run is kept.
    EXPECT_EQ(replaced.defer_count, 0u);
    EXPECT_THAT(replaced.sent_announcement_offsets_seconds, ElementsAre());
    EXPECT_EQ(replaced.last_run_result, ScheduleRunStatus::Failed);
    EXPECT_EQ(replaced.last_error, "e");
  }
  // The kind comes from the stored entry, so a bad stored value makes the replacement fail.
  stored.backup_kind = "everything";
  EXPECT_EQ(error_of(build_schedule_entry(request(ScheduleAction::Backup, {ScheduleTrigger::AfterMinutes{1}}),
                                          now, &stored)),
            "백업 종류는 jar, mods, plugins, world, full 중 하나여야 합니다.");
}

}  // namespace
}  // namespace emberkeep::test
