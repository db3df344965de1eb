/*
 * Checks compute_next_run against one table of named cases, each giving a schedule entry, a
 * reference instant and the outcome expected: an instant, no run at all, or an error message.
 * Small builders make the entries, some with a trigger that names a time zone, others with only a
 * repeat rule and a fixed offset in minutes. The single test parses the instants, calls the
 * function and turns its result into one string, so the three kinds of outcome are compared in the
 * same way. The cases share no state, so rows can be added or moved freely.
 */
#include <gmock/gmock.h>

#include "commands/scheduler/next_run.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

// Offsets in the text are taken into account, so a case may give its reference in local time:
// 2024-05-01T06:59:59+09:00 is the instant 2024-04-30T21:59:59Z.
Instant at(std::string_view text) {
  return must(parse_rfc3339(text));
}

// Where a trigger is set, the repeat rule has no say: the case of an At trigger beside a Daily
// rule expects no next run.
ScheduleEntry with_trigger(ScheduleTrigger trigger, RepeatRule repeat = {}) {
  return {.trigger = std::move(trigger), .repeat = std::move(repeat)};
}

ScheduleEntry daily(std::string time, std::string zone) {
  return with_trigger({ScheduleTrigger::Daily{std::move(time), std::move(zone)}});
}

// Days run from Sunday 0 to Saturday 6 here, while by_rule counts Sunday as 7. They are passed on
// unsorted and with duplicates, as in {3, 0, 3}.
ScheduleEntry weekly(std::string time, std::vector<uint8_t> days, std::string zone) {
  return with_trigger({ScheduleTrigger::Weekly{std::move(time), std::move(days), std::move(zone)}});
}

/// An entry of the older store form: its repeat rule alone says when it runs.
ScheduleEntry by_rule(RepeatKind kind, std::optional<std::string> time, std::vector<uint8_t> days,
                      int32_t offset) {
  // The trigger stays unset, so the rule and its offset decide. The offset is what local time is
  // ahead of UTC: 07:00 at 540 minutes is 22:00Z on the day before.
  return {.repeat = {.kind = kind,
                     .time_of_day = std::move(time),
                     .weekdays = std::move(days),
                     .timezone_offset_minutes = offset}};
}

// A next run lies strictly after the reference. With a Sunday rule for 10:00 at +09:00, a
// reference of exactly 2024-05-05T01:00:00Z gives the run a week later, on 2024-05-12.
TEST(NextRun, InRealZonesAndFixedOffsets) {
  struct Case {
    std::string name;
    ScheduleEntry entry;
    std::string reference;
    /// The next run, "none", or the error.
    std::string expected;
    // The due instant of a run already finished, which matters when clocks go back. Berlin has
    // 02:30 twice on 2024-10-27, at 00:30Z and 01:30Z; once the run due at 00:30Z is finished, the
    // second 02:30 is passed over and the next run is on the 28th. A finished run of the day
    // before holds nothing back.
    std::optional<std::string> finished_due = std::nullopt;
  };
  // Days are checked before the zone, so an empty list together with an unknown zone gives this
  // message.
  const std::string sunday_days =
      "요일 반복은 일요일 0부터 토요일 6 사이의 요일을 하나 이상 선택해야 합니다.";
  // For entries without a trigger the checks go time, days, offset: a missing time is reported
  // even if the day and the offset are wrong too, and day 8 is reported before offset 5000.
  const std::string monday_days =
      "요일 반복은 월요일 1부터 일요일 7 사이의 요일을 하나 이상 선택해야 합니다.";
  const std::string bad_time = "반복 예약 시각은 HH:mm 또는 HH:mm:ss 형식이어야 합니다.";
  const std::string bad_offset = "시간대 오프셋은 -1439분부터 1439분까지 사용할 수 있습니다.";
  // A local time that the clock skips is not moved within its day: 02:30 in Berlin on 2024-03-31
  // gives 02:30 on April 1, which is 00:30Z. At the end of the range the message tells whether the
  // date or the instant ran out: 23:30 at -60 minutes on 9999-12-31 is a valid date, but its
  // instant falls in the year 10000.
  const std::vector<Case> cases = {
      // Seoul, +09:00 all year
      {"half a second late", daily("07:00", "Asia/Seoul"), "2024-05-01T07:00:00.5+09:00",
       "2024-05-01T22:00:00Z"},
      {"a second early", daily("07:00", "Asia/Seoul"), "2024-05-01T06:59:59+09:00", "2024-04-30T22:00:00Z"},
      {"seconds given", daily("07:00:30", "Asia/Seoul"), "2024-05-01T06:59:59+09:00", "2024-04-30T22:00:30Z"},
      {"Sunday before", weekly("10:00", {0}, "Asia/Seoul"), "2024-05-05T09:00:00+09:00",
       "2024-05-05T01:00:00Z"},
      {"Sunday after", weekly("10:00", {0}, "Asia/Seoul"), "2024-05-05T11:00:00+09:00",
       "2024-05-12T01:00:00Z"},
      {"repeated days", weekly("10:00", {3, 0, 3}, "Asia/Seoul"), "2024-05-05T11:00:00+09:00",
       "2024-05-08T01:00:00Z"},
      {"Kolkata", daily("07:00", "Asia/Kolkata"), "2024-05-01T00:00:00Z", "2024-05-01T01:30:00Z"},
      {"alias", daily("07:00", "Etc/UTC"), "2024-05-01T00:00:00Z", "2024-05-01T07:00:00Z"},
      // Berlin skips 02:00-03:00 on 2024-03-31 and repeats it on 2024-10-27
      {"skipped time", daily("02:30", "Europe/Berlin"), "2024-03-31T00:00:00Z", "2024-04-01T00:30:00Z"},
      {"weekly skipped", weekly("02:30", {0, 1}, "Europe/Berlin"), "2024-03-31T00:00:00Z",
       "2024-04-01T00:30:00Z"},
      {"before both", daily("02:30", "Europe/Berlin"), "2024-10-27T00:00:00Z", "2024-10-27T00:30:00Z"},
      {"between", daily("02:30", "Europe/Berlin"), "2024-10-27T01:00:00Z", "2024-10-27T01:30:00Z"},
      {"after a run at the first", daily("02:30", "Europe/Berlin"), "2024-10-27T00:31:00Z",
       "2024-10-28T01:30:00Z", "2024-10-27T00:30:00Z"},
      {"weekly after a run", weekly("02:30", {0, 1}, "Europe/Berlin"), "2024-10-27T00:31:00Z",
       "2024-10-28T01:30:00Z", "2024-10-27T00:30:00Z"},
      {"after a run at the second", daily("02:30", "Europe/Berlin"), "2024-10-27T01:31:00Z",
       "2024-10-28T01:30:00Z", "2024-10-27T01:30:00Z"},
      {"a late run due before", daily("02:30", "Europe/Berlin"), "2024-10-27T00:00:00Z",
       "2024-10-27T00:30:00Z", "2024-10-26T00:30:00Z"},
      // Trigger refusals
      {"no days", weekly("10:00", {}, "Nowhere/Zone"), "2024-05-01T00:00:00Z", sunday_days},
      {"day 7", weekly("10:00", {7}, "Asia/Seoul"), "2024-05-01T00:00:00Z", sunday_days},
      {"zone case", daily("07:00", "asia/seoul"), "2024-05-01T00:00:00Z",
       "지원하지 않는 시간대입니다: asia/seoul"},
      {"zone path", daily("07:00", "../zoneinfo/UTC"), "2024-05-01T00:00:00Z",
       "지원하지 않는 시간대입니다: ../zoneinfo/UTC"},
      {"hour 24", daily("24:00", "UTC"), "2024-05-01T00:00:00Z", bad_time},
      {"second 60", daily("07:00:60", "UTC"), "2024-05-01T00:00:00Z", bad_time},
      {"one digit", daily("7:00", "UTC"), "2024-05-01T00:00:00Z", bad_time},
      {"empty", daily("", "UTC"), "2024-05-01T00:00:00Z", bad_time},
      {"one-off trigger",
       with_trigger({ScheduleTrigger::At{at("2030-01-01T00:00:00Z")}}, {.kind = RepeatKind::Daily}),
       "2024-05-01T00:00:00Z", "none"},
      {"after minutes", with_trigger({ScheduleTrigger::AfterMinutes{5}}), "2024-05-01T00:00:00Z", "none"},
      // Entries without a trigger, by their fixed offset; weekdays Monday 1 … Sunday 7
      {"fixed daily", by_rule(RepeatKind::Daily, "07:00:00", {}, 540), "2024-04-30T22:00:00.5Z",
       "2024-05-01T22:00:00Z"},
      {"fixed west", by_rule(RepeatKind::Daily, "23:30:00", {}, -60), "2024-05-01T00:00:00Z",
       "2024-05-01T00:30:00Z"},
      {"fixed Sunday", by_rule(RepeatKind::Weekly, "10:00:00", {7}, 540), "2024-05-05T00:00:00Z",
       "2024-05-05T01:00:00Z"},
      {"fixed Sunday after", by_rule(RepeatKind::Weekly, "10:00:00", {7}, 540), "2024-05-05T01:00:00Z",
       "2024-05-12T01:00:00Z"},
      {"fixed once", by_rule(RepeatKind::Once, std::nullopt, {}, 0), "2024-05-01T00:00:00Z", "none"},
      {"fixed day 0", by_rule(RepeatKind::Weekly, "10:00:00", {0}, 0), "2024-05-01T00:00:00Z", monday_days},
      {"fixed no days", by_rule(RepeatKind::Weekly, "10:00:00", {}, 0), "2024-05-01T00:00:00Z", monday_days},
      {"fixed no time first", by_rule(RepeatKind::Weekly, std::nullopt, {0}, 5000), "2024-05-01T00:00:00Z",
       "반복 예약 시각을 입력해 주세요."},
      {"days before offset", by_rule(RepeatKind::Weekly, "10:00:00", {8}, 5000), "2024-05-01T00:00:00Z",
       monday_days},
      {"offset -1440", by_rule(RepeatKind::Daily, "10:00:00", {}, -1440), "2024-05-01T00:00:00Z", bad_offset},
      {"offset 1439", by_rule(RepeatKind::Daily, "00:00:00", {}, 1439), "2024-05-01T00:00:00Z",
       "2024-05-01T00:01:00Z"},
      // The end of the range
      {"last day", by_rule(RepeatKind::Daily, "23:30:00", {}, 0), "9999-12-31T23:00:00Z",
       "9999-12-31T23:30:00Z"},
      {"past the last day", by_rule(RepeatKind::Daily, "23:30:00", {}, 0), "9999-12-31T23:45:00Z",
       "다음 일일 예약 날짜를 계산하지 못했습니다."},
      {"past the last instant", by_rule(RepeatKind::Daily, "23:30:00", {}, -60), "9999-12-31T22:00:00Z",
       "다음 일일 예약 시각을 계산하지 못했습니다."},
      {"weekly past the last day", by_rule(RepeatKind::Weekly, "10:00:00", {1}, 0), "9999-12-31T23:45:00Z",
       "다음 요일 예약 날짜를 계산하지 못했습니다."},
      {"zone past the last day", daily("23:30", "UTC"), "9999-12-31T23:45:00Z",
       "다음 일일 예약 날짜를 계산하지 못했습니다."},
      {"zoned weekly past the last day", weekly("23:30", {1}, "UTC"), "9999-12-31T23:45:00Z",
       "다음 요일 예약 날짜를 계산하지 못했습니다."},
      {"first day", daily("00:30", "UTC"), "0000-01-01T00:00:00Z", "0000-01-01T00:30:00Z"},
  };
  // The names bind by position, so they must follow the order of the fields in Case.
  for (const auto& [name, entry, reference, expected, finished_due] : cases) {
    const std::optional<Instant> due = finished_due ? std::optional(at(*finished_due)) : std::nullopt;
    const auto next = compute_next_run(entry, at(reference), due);
    // An error is tested first, because only a successful result may be dereferenced; the optional
    // inside it is empty when the entry has no further run.
    const std::string outcome = !next ? next.error() : *next ? format_rfc3339(**next) : "none";
    EXPECT_EQ(outcome, expected) << name;
  }
}

}  // namespace
}  // namespace emberkeep::test
