/*
 * Checks how schedule records are read from JSON and written back, how instants are parsed,
 * formatted and measured, and how announcement settings are normalised. The record tests start
 * from a complete JSON text and hand check_edits a list of small changes, each with the output or
 * error it should lead to. Reading and normalising are separate steps: the record tests expect odd
 * but well-typed values to survive as given, and the last test covers the tidying. Instants are
 * tested at the level of seconds and nanoseconds, which the timestamps in the records rest on.
 */
#include <gmock/gmock.h>

#include "commands/models/json.h"
#include "commands/models/text.h"
#include "commands/scheduler/announcement_normalisation.h"
#include "commands/scheduler/schedule_entry.h"
#include "commands/scheduler/schedule_request.h"
#include "fixtures/support/record_edits.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// This is also the exact form in which the request is written, with its keys in this order. Rows
// that reorder keys, repeat them or use the array form can therefore expect this same text back.
const std::string k_request =
    R"({"schemaVersion":2,"serverId":"alpha","action":"stop",)"
    R"("trigger":{"kind":"daily","time":"07:00","timezone":"Asia/Seoul"},"enabled":true,)"
    R"("announcement":{"enabled":true,"offsetsSeconds":[600,60],"message":"곧 {action}"},)"
    R"("backupAfterStop":false,"playerPolicy":"delay","playerDelayMinutes":10,"maxPlayerDelays":3,)"
    R"("missedRunGraceMinutes":15})";

// A record may come as an object or as an array of its values in order. The array for a request
// needs all 11 values: 10 are too few and 12 too many. In an object, unknown keys are ignored and
// the last of a repeated key counts.
TEST(ScheduleRecords, RequestAndItsTrigger) {
  // Must match the trigger inside k_request character for character, since the rows below use it
  // as the text to be replaced.
  const std::string daily = R"({"kind":"daily","time":"07:00","timezone":"Asia/Seoul"})";
  const std::string actions = "expected one of `start`, `stop`, `restart`, `backup`";
  const std::string kinds = "expected one of `after_minutes`, `at`, `daily`, `weekly`";
  // Each row holds the text to replace, its replacement and the expected output or error, often
  // just a part of it. An empty first string makes the replacement the whole document. The text to
  // replace must point at one place: "enabled":true also occurs inside the announcement, so the
  // row about repeated keys adds the start of the next key.
  check_edits<ScheduleRequest>(
      k_request,
      {
          // Enumerations
          {R"("stop")", R"("Stop")", "unknown variant `Stop`, " + actions},
          {R"("stop")", R"(" stop")", "unknown variant ` stop`, " + actions},
          {R"("stop")", R"({"stop":null})", k_request},
          {R"("stop")", R"({"stop":1})", "invalid type: integer `1`, expected unit variant"},
          {R"("stop")", "{}", "invalid type: object"},
          {R"("stop")", R"({"start":null,"stop":null})", "invalid type: object"},
          {R"("delay")", R"("Delay")",
           "unknown variant `Delay`, expected one of `proceed`, `delay`, `cancel`"},
          // Keys: extra, missing, null, repeated (the last counts)
          {R"("schemaVersion":2,)", R"("schemaVersion":2,"id":"x",)", k_request},
          {R"(,"missedRunGraceMinutes":15)", "", "missing field `missedRunGraceMinutes`"},
          {R"("missedRunGraceMinutes":15)", R"("missedRunGraceMinutes":null)", "invalid type: null"},
          {R"("enabled":true,"ann)", R"("enabled":false,"enabled":true,"ann)", k_request},
          {R"("time":"07:00")", R"("time":"01:00","time":"07:00")", k_request},
          // Integers
          {R"("playerDelayMinutes":10)", R"("playerDelayMinutes":-1)", "invalid value: integer `-1`"},
          {R"("playerDelayMinutes":10)", R"("playerDelayMinutes":4294967296)", "invalid value"},
          {R"("playerDelayMinutes":10)", R"("playerDelayMinutes":10.0)",
           "invalid type: floating point `10.0`"},
          {R"("playerDelayMinutes":10)", R"("playerDelayMinutes":0)", R"("playerDelayMinutes":0,)"},
          {"[600,60]", "[600,30.5]", "invalid type: floating point `30.5`"},
          {"[600,60]", "[-1]", "invalid value: integer `-1`"},
          {R"(,"message":"곧 {action}")", "", "missing field `message`"},
          // The record's own forms
          {"", R"("x")", "invalid type: string, expected struct ScheduleRequest with 11 elements"},
          {"", R"([2,"alpha","stop",)" + daily + R"(,true,[true,[],"m"],false,"delay",10,3])",
           "invalid length 10, expected struct ScheduleRequest with 11 elements"},
          {"", R"([2,"alpha","stop",)" + daily + R"(,true,[true,[],"m"],false,"delay",10,3,15,1])",
           "invalid length 12, expected fewer elements in array"},
          {"",
           R"([2,"alpha","stop",["daily","07:00","Asia/Seoul"],true,[true,[600,60],"곧 {action}"],)"
           R"(false,"delay",10,3,15])",
           k_request},
          // Triggers
          {daily, R"({"time":"07:00","timezone":"Asia/Seoul","kind":"daily"})", k_request},
          {daily, R"({"kind":"hourly","time":"07:00"})", "unknown variant `hourly`, " + kinds},
          {daily, R"({"time":"07:00","timezone":"Asia/Seoul"})", "missing field `kind`"},
          {daily, R"({"kind":"daily","time":"07:00"})", "missing field `timezone`"},
          {daily, R"(["daily","07:00"])",
           "invalid length 1, expected struct variant ScheduleTrigger::Daily with 2 elements"},
          {daily, R"(["after_minutes"])",
           "invalid length 0, expected struct variant ScheduleTrigger::AfterMinutes with 1 element"},
          {daily, "[]", "missing field `kind`"},
          {daily, "[7]", "invalid type: integer `7`"},
          {daily, "5", "invalid type: integer `5`, expected internally tagged enum ScheduleTrigger"},
          {daily, R"({"kind":"weekly","time":"10:00","weekdays":[3,0,3],"timezone":"UTC"})",
           R"("trigger":{"kind":"weekly","time":"10:00","weekdays":[3,0,3],"timezone":"UTC"})"},
          {daily, R"({"kind":"weekly","time":"10:00","weekdays":[256],"timezone":"UTC"})", "invalid value"},
          {daily, R"({"kind":"after_minutes","minutes":5,"time":"x"})",
           R"("trigger":{"kind":"after_minutes","minutes":5})"},
          {daily, R"({"kind":"at","at":"2030-01-01T09:00:00+09:00"})",
           R"("trigger":{"kind":"at","at":"2030-01-01T00:00:00Z"})"},
          {daily, R"({"kind":"at","at":"2030-01-01 09:00:00.5-01:30"})",
           R"("trigger":{"kind":"at","at":"2030-01-01T10:30:00.500Z"})"},
          {daily, R"({"kind":"at","at":"2030-01-01T09:00:00"})", "premature end of input"},
          {daily, R"({"kind":"at","at":"2030-02-30T09:00:00Z"})", "input is out of range"},
          {daily, R"({"kind":"at","at":"yesterday"})", "input contains invalid characters"},
          {daily, R"({"kind":"at","at":1})", "expected an RFC 3339 formatted date and time string"},
      });
}

// In an object a filter key may be left out and reads as null, so {} asks for nothing in
// particular. The array form has no such leniency: four nulls for five fields are refused.
TEST(ScheduleRecords, Filters) {
  check_edits<ScheduleHistoryFilter>(
      R"({"scheduleId":"s","serverId":null,"action":"backup","status":"missed","limit":5})",
      {
          {"5", "2.5", "invalid type: floating point `2.5`"},
          {"", "{}", R"({"scheduleId":null,"serverId":null,"action":null,"status":null,"limit":null})"},
          {"", "[null,null,null,null]",
           "invalid length 4, expected struct ScheduleHistoryFilter with 5 elements"},
          {"", "true", "invalid type: boolean, expected struct ScheduleHistoryFilter with 5 elements"},
          {R"("missed")", R"("Missed")",
           "expected one of `pending`, `running`, `completed`, `failed`, "
           "`delayed`, `cancelled`, `missed`"},
      });
  check_edits<ScheduleFilter>(
      R"({"serverId":"a","action":null,"enabled":true})",
      {
          {"", R"(["a",null])", "invalid length 2, expected struct ScheduleFilter with 3"},
          {"", R"(["a",null,true])", R"({"serverId":"a","action":null,"enabled":true})"},
          {"true", "1", "invalid type: integer `1`, expected a boolean"},
      });
}

TEST(ScheduleRecords, StoredValuesAndTheirDefaults) {
  // The same text serves as input and as the expected result of {} and [], so a changed default
  // has to be changed here too.
  const std::string default_announcements =
      R"({"enabled":true,"offsetsSeconds":[600,300,60,30,10],"messageTemplate":"[Emberkeep] 서버가 {remaining} 뒤 {action}됩니다."})";
  // The size counts UTF-8 bytes, not characters: 35 ASCII characters and 7 Korean syllables of 3
  // bytes each make 35 + 21 = 56.
  EXPECT_EQ(std::string(k_default_announcement_template).size(), 56u);
  // A missing key takes its default, but an explicit null is an error. Offsets are kept as read,
  // so [10,600,10] stays unsorted and with its duplicate until normalize_announcement_settings
  // runs.
  check_edits<AnnouncementSettings>(
      default_announcements,
      {
          {"", "{}", default_announcements},
          {"", "[]", default_announcements},
          {"", R"({"enabled":false})", R"({"enabled":false,"offsetsSeconds":[600,300,60,30,10],"message)"},
          {"", R"({"messageTemplate":null})", "invalid type: null, expected a string"},
          {"", R"({"enabled":null})", "invalid type: null, expected a boolean"},
          {"[600,300,60,30,10]", "[10,600,10]", R"("offsetsSeconds":[10,600,10])"},
      });
  // Only the mode is required. As the two numbers after it have defaults, an array with the mode
  // alone is complete.
  check_edits<PlayerPolicy>(
      R"({"mode":"delay","delayMinutes":10,"maxDelays":3})",
      {
          {"", R"({"mode":"delay"})", R"({"mode":"delay","delayMinutes":10,"maxDelays":3})"},
          {"", R"({"delayMinutes":1})", "missing field `mode`"},
          {"", R"(["cancel"])", R"({"mode":"cancel","delayMinutes":10,"maxDelays":3})"},
      });
  // Weekdays may be missing from an object, yet the array ["daily"] is too short, because the
  // offset at the end has no default. The time may be null, the weekdays may not. The number
  // 2147483648 is one more than a signed 32-bit integer holds.
  check_edits<RepeatRule>(
      R"({"kind":"weekly","timeOfDay":"07:00:00","weekdays":[7,1],"timezoneOffsetMinutes":540})",
      {
          {"", R"(["daily"])", "invalid length 1, expected struct RepeatRule with 4 elements"},
          {"", R"(["daily",null,[],-60])",
           R"({"kind":"daily","timeOfDay":null,"weekdays":[],"timezoneOffsetMinutes":-60})"},
          {R"(,"timezoneOffsetMinutes":540)", "", "missing field `timezoneOffsetMinutes`"},
          {R"("07:00:00")", "null", R"("timeOfDay":null,)"},
          {R"("weekdays":[7,1],)", "", R"("weekdays":[],)"},
          {"[7,1]", "null", "invalid type: null, expected an array"},
          {"[7,1]", "[256]", "invalid value: integer `256`"},
          {"[7,1]", "[-1]", "invalid value: integer `-1`"},
          {"540", "2147483648", "invalid value"},
      });
  // Unlike the stored settings, this form calls its text "message" and has no default for it.
  check_edits<ApiAnnouncementSettings>(R"({"enabled":true,"offsetsSeconds":[60],"message":"m"})",
                                       {
                                           {R"(,"message":"m")", "", "missing field `message`"},
                                           {"[60]", "[-60]", "invalid value"},
                                           {"[60]", "[30.5]", "invalid type: floating point"},
                                       });
}

// Entries that lack the later fields must still load. The nine fields in the first string and the
// fourteen in the second make up the 23 that the length error speaks of.
TEST(ScheduleRecords, EntriesAndRunRecordsTakeTheirDefaults) {
  // Kept without braces so that it can be joined with the defaults or with an unknown key. The two
  // timestamps have six and nine fraction digits, so a loss of precision on the way through would
  // show.
  const std::string required =
      R"("id":"s1","serverId":"alpha","action":"backup","trigger":null,"scheduledAtUtc":"2030-01-01T00:00:00Z",)"
      R"("repeat":{"kind":"once","timeOfDay":null,"weekdays":[],"timezoneOffsetMinutes":0},"nextRunAtUtc":null,)"
      R"("createdAtUtc":"2029-12-31T23:00:00.000001Z","updatedAtUtc":"2029-12-31T23:00:00.123456789Z")";
  const std::string defaults =
      R"("enabled":true,"announcements":{"enabled":true,"offsetsSeconds":[600,300,60,30,10],)"
      R"("messageTemplate":"[Emberkeep] 서버가 {remaining} 뒤 {action}됩니다."},"backupAfterStop":false,)"
      R"("backupKind":"full","playerPolicy":{"mode":"proceed","delayMinutes":10,"maxDelays":3},)"
      R"("missedGraceMinutes":15,"shutdownTimeoutSeconds":60,"deferCount":0,"lastRunResult":null,)"
      R"("lastError":null,"lastRunAtUtc":null,"lastMessage":null,"sentAnnouncementOffsetsSeconds":[],"revision":0)";
  const std::string whole = "{" + required + "," + defaults + "}";
  // The same nine values in array form, with the repeat rule as a nested array. The closing
  // bracket is left off and added by the row that uses it.
  const std::string nine = R"(["s1","alpha","backup",null,"2030-01-01T00:00:00Z",["once",null,[],0],null,)"
                           R"("2029-12-31T23:00:00.000001Z","2029-12-31T23:00:00.123456789Z")";
  // Key names are case-sensitive: "rePeat" is just an unknown key, so the record counts as having
  // no repeat rule.
  check_edits<ScheduleEntry>(
      whole,
      {
          {"", "{" + required + R"(,"unknown":1})", whole},
          {"", nine + "]", whole},
          {"",
           R"(["s1","alpha","backup",null,"2030-01-01T00:00:00Z",["once",null,[],0],null,)"
           R"("2029-12-31T23:00:00.000001Z"])",
           "invalid length 8, expected struct ScheduleEntry with 23 elements"},
          {R"("repeat":)", R"("rePeat":)", "missing field `repeat`"},
          {R"("createdAtUtc":"2029-12-31T23:00:00.000001Z")", R"("createdAtUtc":"2029-12-31")",
           "premature end of input"},
          {R"("lastRunResult":null)", R"("lastRunResult":"completed")", R"("lastRunResult":"completed")"},
      });

  const std::string run =
      R"({"id":"r","scheduleId":"s1","serverId":"alpha","action":"stop","scheduledForUtc":"2030-01-01T00:00:00Z",)"
      R"("startedAtUtc":"2030-01-01T00:00:01Z","finishedAtUtc":"2030-01-01T00:00:02Z","status":"completed",)"
      R"("message":"완료","error":null,"manual":false,"delayCount":null})";
  // A missing error reads as null, while manual must be given. The array stops after 11 of the 12
  // values, and the delay count left out at the end becomes null.
  check_edits<ScheduleRunRecord>(run, {
                                          {R"(,"error":null)", "", run},
                                          {R"(,"manual":false)", "", "missing field `manual`"},
                                          {"",
                                           R"(["r","s1","alpha","stop","2030-01-01T00:00:00Z",)"
                                           R"("2030-01-01T00:00:01Z","2030-01-01T00:00:02Z","completed",)"
                                           R"("완료",null,false])",
                                           run},
                                      });
}

// The fraction has no digits or three, six or nine, whichever is the fewest that loses nothing:
// 500,000,000 ns gives .500, while 100 ns needs all nine digits.
TEST(ScheduleRecords, InstantsAreWrittenWithTheFewestFractionDigits) {
  struct Case {
    int64_t seconds;
    // Counts forward from the second, even before 1970: -1 s with 999,000,000 ns is one
    // millisecond before the epoch.
    uint32_t nanoseconds;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, 0, "1970-01-01T00:00:00Z"},
      {-1, 999'000'000, "1969-12-31T23:59:59.999Z"},
      {1'700'000'000, 500'000'000, "2023-11-14T22:13:20.500Z"},
      {1'700'000'000, 123'456'000, "2023-11-14T22:13:20.123456Z"},
      {1'700'000'000, 100, "2023-11-14T22:13:20.000000100Z"},
      {Instant::k_min_seconds, 0, "0000-01-01T00:00:00Z"},
      {Instant::k_max_seconds, 999'999'999, "9999-12-31T23:59:59.999999999Z"},
  };
  for (const auto& [seconds, nanoseconds, text] : cases) {
    // from_parts gives no value for parts out of range, so a row may only hold valid ones to be
    // dereferenced here.
    const Instant instant = *Instant::from_parts(seconds, nanoseconds);
    EXPECT_EQ(format_rfc3339(instant), text);
    EXPECT_EQ(must(parse_rfc3339(text)), instant) << text;
  }
  // The limits themselves are valid, as the table shows; one second beyond either is not.
  EXPECT_FALSE(Instant::from_parts(Instant::k_max_seconds + 1));
  EXPECT_FALSE(Instant::from_parts(Instant::k_min_seconds - 1));
  // Nanoseconds must stay below a full second; a larger count is refused and not carried over into
  // the seconds.
  EXPECT_FALSE(Instant::from_parts(0, 1'000'000'000));
  EXPECT_FALSE(Instant::from_parts(Instant::k_max_seconds)->plus_seconds(1));
  EXPECT_FALSE(Instant::from_parts(0)->plus_seconds(INT64_MAX));
  // The range applies to the instant in UTC, not to the date as written: a minute behind UTC, this
  // is 00:00:59Z on the first day of the year 10000.
  EXPECT_EQ(error_of(parse_rfc3339("9999-12-31T23:59:59-00:01")), "input is out of range");

  // The names give the order of the arguments, not of the instants: two rows with a negative
  // result have the later instant first.
  struct Distance {
    std::string earlier;
    std::string later;
    int64_t seconds;
  };
  // The difference is cut towards zero, with the fractions taken into account. From 00:00:00.9 to
  // 00:05:00 are 299.1 s, so 299, though the seconds fields alone would give 300. The other way
  // round, -299.1 gives -299, where rounding down would give -300.
  const std::vector<Distance> distances = {
      {"2024-01-01T00:00:00Z", "2024-01-01T00:05:00.9Z", 300},
      {"2024-01-01T00:05:00.9Z", "2024-01-01T00:00:00Z", -300},
      {"2024-01-01T00:00:00.9Z", "2024-01-01T00:05:00Z", 299},
      {"2024-01-01T00:05:00Z", "2024-01-01T00:00:00.9Z", -299},
      {"2024-01-01T00:00:00.2Z", "2024-01-01T00:00:00.9Z", 0},
      {"0000-01-01T00:00:00Z", "9999-12-31T23:59:59.999999999Z",
       Instant::k_max_seconds - Instant::k_min_seconds},
  };
  for (const auto& [earlier, later, seconds] : distances) {
    EXPECT_EQ(Instant::whole_seconds_between(must(parse_rfc3339(earlier)), must(parse_rfc3339(later))),
              seconds)
        << earlier << " " << later;
  }
  // The parser also takes a lower-case t and z and a space at the end. The tenth fraction digit is
  // accepted but has no effect, as an instant holds nanoseconds.
  EXPECT_EQ(must(parse_rfc3339("2024-01-01t00:00:00.1234567891z ")),
            *Instant::from_parts(1'704'067'200, 123'456'789));
}

// Offsets come out without zeros and duplicates, from largest to smallest. A list of only zeros
// ends up empty and does not fall back to the default offsets.
TEST(AnnouncementNormalisation, OffsetsAndTemplates) {
  struct Case {
    std::vector<uint64_t> offsets;
    std::vector<uint64_t> normalised;
  };
  std::vector<uint64_t> many;
  // With 33 distinct offsets the list is one longer than the 32 that are kept.
  for (uint64_t offset = 1; offset <= 33; ++offset) many.push_back(offset);
  std::vector<uint64_t> largest;
  // Runs from 33 down to 2, which is 32 values: when the list is too long, the smallest offset is
  // the one dropped.
  for (uint64_t offset = 33; offset >= 2; --offset) largest.push_back(offset);
  const std::vector<Case> cases = {
      {{0, 60, 600, 60, 30}, {600, 60, 30}},
      {{0}, {}},
      {{5}, {5}},
      {{10, 600, 10}, {600, 10}},
      {many, largest},
  };
  for (const auto& [offsets, normalised] : cases) {
    AnnouncementSettings settings{.offsets_seconds = offsets};
    normalize_announcement_settings(settings);
    EXPECT_EQ(settings.offsets_seconds, normalised);
  }

  // The settings are switched off here, against the default of true, so the check inside shows
  // that normalising leaves the switch alone.
  const auto template_of = [](std::string text) {
    AnnouncementSettings settings{.enabled = false, .message_template = std::move(text)};
    normalize_announcement_settings(settings);
    EXPECT_FALSE(settings.enabled);
    return settings.message_template;
  };
  // A template of nothing but white space is replaced by the default one.
  EXPECT_EQ(template_of(" \t "), k_default_announcement_template);
  // Carriage return and line feed each become a space, which leaves two between the letters.
  // Spaces at the ends stay, so a template that is not blank is not trimmed.
  EXPECT_EQ(template_of(" a\r\nb "), " a  b ");
  EXPECT_EQ(template_of(std::string(600, 'x')), std::string(512, 'x'));
  std::string korean;
  for (int count = 0; count < 600; ++count) korean += "가";
  // The limit is 512 characters, not bytes. Each syllable takes 3 bytes in UTF-8, so 1536 bytes
  // remain; a cut at byte 512 would fall inside the 171st syllable and leave broken text.
  EXPECT_EQ(template_of(korean), korean.substr(0, 512 * 3));
}

}  // namespace
}  // namespace emberkeep::test
