#include "commands/scheduler/commands.h"

#include <gmock/gmock.h>

#include "commands/models/json.h"
#include "commands/models/text.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

const std::string k_request =
    R"({"schemaVersion":2,"serverId":"alpha","action":"restart",)"
    R"("trigger":{"timezone":"Asia/Seoul","time":"04:00","kind":"daily"},"enabled":true,)"
    R"("announcement":{"enabled":true,"offsetsSeconds":[60],"message":"m"},"backupAfterStop":true,)"
    R"("playerPolicy":"cancel","playerDelayMinutes":5,"maxPlayerDelays":2,"missedRunGraceMinutes":10})";

/// The commands as the page calls them, with their arguments read from JSON text.
class SchedulerCommandTable : public testing::Test {
 protected:
  SchedulerCommandTable() { sandbox.add_server("alpha"); }

  [[nodiscard]] Answer call(const std::string& name, std::string_view arguments = "{}") const {
    return app.call(table, name, arguments);
  }

  Sandbox sandbox;
  RecordingApp app;
  const CommandTable table = scheduler_commands();
};

TEST_F(SchedulerCommandTable, CreatesListsAndDeletesThroughTheArguments) {
  // Of a repeated key the last value counts.
  const std::string created = must(
      call("create_schedule",
           R"({"request":)" +
               replace_all(k_request, R"("enabled":true,)", R"("enabled":false,"enabled":true,)") + "}"));
  EXPECT_THAT(created, HasSubstr(R"("trigger":{"kind":"daily","time":"04:00","timezone":"Asia/Seoul"},)"));
  EXPECT_THAT(created, HasSubstr(R"("enabled":true,)"));
  const std::string id = must(parse_json(created))["id"].get<std::string>();

  EXPECT_EQ(must(call("active_schedule_count")), "1");
  EXPECT_THAT(must(call("list_schedules", R"({"filter":null})")),
              StartsWith(R"([{"schemaVersion":2,"id":")" + id));
  EXPECT_EQ(must(call("list_schedules", R"({"filter":{"enabled":false}})")), "[]");
  EXPECT_EQ(must(call("list_schedule_history", R"({"filter":{}})")), "[]");
  EXPECT_THAT(must(call("get_scheduler_summary")), StartsWith(R"({"activeCount":1,"runningJobCount":0,)"));
  EXPECT_THAT(must(call("check_schedule_conflicts",
                        R"({"request":)" + k_request + R"(,"excludeScheduleId":")" + id + R"("})")),
              testing::Eq("[]"));
  EXPECT_THAT(must(call("check_schedule_conflicts", R"({"request":)" + k_request + "}")),
              HasSubstr(R"("type":"overlapping_schedule","scheduleId":")" + id));
  EXPECT_THAT(must(call("set_schedule_enabled", R"({"scheduleId":")" + id + R"(","enabled":false})")),
              HasSubstr(R"("enabled":false,)"));
  EXPECT_EQ(must(call("disable_all_schedules")), "0");
  EXPECT_EQ(must(call("delete_schedule", R"({"scheduleId":")" + id + R"("})")), "true");
  EXPECT_EQ(must(call("list_schedules")), "[]");
}

TEST_F(SchedulerCommandTable, MalformedArgumentsNameTheCommandAndTheKey) {
  struct Case {
    std::string command;
    std::string arguments;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"create_schedule", R"({"request":"x"})",
       "invalid args `request` for command `create_schedule`: invalid type: string, expected struct "
       "ScheduleRequest with 11 elements"},
      {"create_schedule",
       R"({"request":)" + replace_all(k_request, R"(,"missedRunGraceMinutes":10)", "") + "}",
       "invalid args `request` for command `create_schedule`: missing field `missedRunGraceMinutes`"},
      {"update_schedule",
       R"({"scheduleId":"s","request":)" + replace_all(k_request, R"("kind":"daily")", R"("kind":"hourly")") +
           "}",
       "invalid args `request` for command `update_schedule`: unknown variant `hourly`"},
      {"list_schedule_history", R"({"filter":{"limit":2.5}})",
       "invalid args `filter` for command `list_schedule_history`: invalid type: floating point `2.5`"},
      {"list_schedules", R"({"filter":[null,null]})",
       "invalid args `filter` for command `list_schedules`: invalid length 2, expected struct ScheduleFilter "
       "with 3 elements"},
      {"set_schedule_enabled", R"({"scheduleId":"s"})",
       "invalid args `enabled` for command `set_schedule_enabled`: command set_schedule_enabled missing "
       "required "
       "key enabled"},
  };
  for (const auto& [command, arguments, error] : cases) {
    EXPECT_THAT(error_of(call(command, arguments)), StartsWith(error)) << arguments;
  }
  EXPECT_FALSE(sandbox.exists("schedules.json"));
}

}  // namespace
}  // namespace emberkeep::test
