#include <gmock/gmock.h>
#include <signal.h>

#include "commands/models/json_reader.h"
#include "commands/scheduler/engine_wake.h"
#include "commands/scheduler/schedule_store.h"
#include "fixtures/bridge/event_listener.h"
#include "fixtures/executable/headless_app.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

/// The real executable runs a stored schedule from its own engine thread and reports it to the page.
TEST(SchedulerSmoke, ABackupScheduleRunsFromTheEngineThread) {
  const Sandbox sandbox;
  const ServerInstance server = sandbox.add_server("alpha");
  sandbox.write(Path(server.path) / "world" / "level.dat", "level");
  // Due a few seconds after the start, so that the event stream is open by then.
  const Instant due = *current_instant().plus_seconds(4);
  const ScheduleEntry backup{.id = "backup",
                             .server_id = "alpha",
                             .action = ScheduleAction::Backup,
                             .trigger = ScheduleTrigger{ScheduleTrigger::At{due}},
                             .scheduled_at_utc = due,
                             .next_run_at_utc = due,
                             .created_at_utc = due,
                             .updated_at_utc = due,
                             .backup_kind = "world"};
  must(save_schedule_store(sandbox.path("schedules.json"), ScheduleStore{.schedules = {backup}}));

  HeadlessApp app(sandbox);
  EventListener page(app.address);
  std::string finished;
  ASSERT_TRUE(wait_for(
      [&] {
        for (const std::string& event : page.take()) {
          if (event.starts_with("schedule-run-finished ")) finished = event;
        }
        return !finished.empty();
      },
      std::chrono::seconds(20)));
  EXPECT_THAT(finished, HasSubstr(R"("scheduleId":"backup")"));
  EXPECT_THAT(finished, HasSubstr(R"("manual":false)"));
  EXPECT_THAT(finished, HasSubstr(R"("status":"completed","message":"world 백업을 만들었습니다.")"));
  EXPECT_THAT(sandbox.files_in(Path(server.path) / "backups" / "worlds"),
              testing::ElementsAre(HasSubstr("level.dat")));
  // The engine's thread woke for the due instant, not at its next whole second of sleep.
  const auto record = must(
      read_json_text<ScheduleRunRecord>(finished.substr(std::string_view("schedule-run-finished ").size())));
  EXPECT_GE(record.started_at_utc, due);
  EXPECT_LT(time_until(due, record.started_at_utc), std::chrono::milliseconds(150));

  app.process.send_signal(SIGTERM);
  EXPECT_TRUE(app.process.exit_code().has_value());
}

}  // namespace
}  // namespace emberkeep::test
