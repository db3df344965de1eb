/*
 * Gives engine tests a temporary data root, an application that records events, and a clock that
 * stands still until the test moves it. A test writes a store with store_with, runs the engine
 * with pass, and reads the outcome back through stored, history or events_of. Schedules and
 * results travel through the store file on disk, so the checks see what was really saved. The
 * clock has its own mutex because passes may run on another thread than the test.
 */
#pragma once

#include <gmock/gmock.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/json_reader.h"
#include "commands/scheduler/schedule_engine.h"
#include "commands/scheduler/schedule_store.h"
#include "commands/scheduler/scheduler_memory.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/fake_server/fake_server.h"
#include "scheduler/scheduler_fixture.h"

namespace emberkeep::test {

using Texts = std::vector<std::string>;

/// A data root, an application that records its events, and a scheduler clock that the test sets.
class EngineTest : public testing::Test {
 protected:
  EngineTest() {
    // Installed in the constructor's body, when all members exist, since the callback reaches the
    // mutex and the clock through `this`.
    set_scheduler_clock(app.state(), [this] {
      const std::scoped_lock lock(clock_mutex_);
      return clock_;
    });
  }

  void set_now(const Instant& now) {
    const std::scoped_lock lock(clock_mutex_);
    clock_ = now;
  }

  /// A pass at `now`, which the clock then shows too.
  void pass(const Instant& now) {
    // The clock moves first, so that code reading it during the pass sees the same instant as the
    // pass was given.
    set_now(now);
    ASSERT_TRUE(run_engine_pass(app.handle(), now));
  }

  // NOLINTBEGIN(readability-redundant-access-specifiers)
 public:
  /// An enabled one-off schedule due at `next`, without announcements, with the proceed policy.
  [[nodiscard]] static ScheduleEntry entry(std::string id, ScheduleAction action, std::optional<Instant> next,
                                           std::string server_id = "alpha") {
    // Without a next run the trigger still needs a valid time, so it gets a fixed one, while
    // next_run_at_utc stays empty.
    const Instant planned = next.value_or(must(parse_rfc3339("2024-01-01T00:00:00Z")));
    return {.id = std::move(id),
            .server_id = std::move(server_id),
            .action = action,
            .trigger = ScheduleTrigger{ScheduleTrigger::At{planned}},
            .scheduled_at_utc = planned,
            .next_run_at_utc = next,
            .created_at_utc = must(parse_rfc3339("2024-01-01T00:00:00Z")),
            .updated_at_utc = must(parse_rfc3339("2024-01-01T00:00:00Z")),
            .announcements = {.enabled = false},
            .revision = 1};
  }

  /// A daily schedule at 09:00 UTC whose next run is `next`.
  [[nodiscard]] static ScheduleEntry daily(std::string id, ScheduleAction action, const Instant& next,
                                           std::string zone = "Etc/UTC") {
    // Starts from the one-off entry and replaces its trigger, so the id, dates, revision and
    // silent announcements are the same in both kinds.
    ScheduleEntry daily = entry(std::move(id), action, next);
    daily.trigger = ScheduleTrigger{ScheduleTrigger::Daily{.time = "09:00", .timezone = std::move(zone)}};
    daily.repeat = {.kind = RepeatKind::Daily, .time_of_day = "09:00:00"};
    return daily;
  }

  // NOLINTEND(readability-redundant-access-specifiers)
 protected:
  void store_with(std::vector<ScheduleEntry> schedules, std::vector<ScheduleRunRecord> history = {},
                  uint64_t history_limit = 500) const {
    // The file is written as a whole: schedules and history of an earlier call are gone unless
    // they are passed in again.
    ScheduleStore store{.settings = {.history_limit = history_limit},
                        .schedules = std::move(schedules),
                        .history = std::move(history)};
    must(save_schedule_store(store_path, store));
  }

  [[nodiscard]] ScheduleStore stored() const {
    return must(load_schedule_store(store_path, must(parse_rfc3339("2024-05-01T00:00:00Z"))));
  }
  [[nodiscard]] ScheduleEntry stored_entry(const std::string& id) const {
    // The loop's range is a member of the temporary that stored() returns; binding to it keeps
    // that temporary alive until the loop ends. The match is returned as a copy.
    for (ScheduleEntry& candidate : stored().schedules) {
      if (candidate.id == id) return candidate;
    }
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and the caller goes on with a default entry.
    ADD_FAILURE() << "no schedule " << id;
    return {};
  }
  [[nodiscard]] std::vector<ScheduleRunRecord> history() const { return stored().history; }

  /// The payloads of the events of this name, read as `T`.
  template <typename T>
  [[nodiscard]] std::vector<T> events_of(std::string_view name) const {
    std::vector<T> values;
    for (const std::string& payload : app.payloads(name)) values.push_back(must(read_json_text<T>(payload)));
    return values;
  }

  /// The names of the events so far that begin with "schedule" or are "notification".
  [[nodiscard]] Texts schedule_event_names() const {
    Texts names;
    for (const RecordedEvent& event : app.events()) {
      if (event.name.starts_with("schedule") || event.name == "notification") names.push_back(event.name);
    }
    return names;
  }

  ServerInstance start_fake(const std::string& id = "alpha", std::string_view options = "") {
    const ServerInstance server = add_fake_server(sandbox, id, options);
    must(start_server(app.handle(), id));
    // Returns after the console has come up, so that a test can type into it at once.
    EXPECT_TRUE(wait_for_console(server));
    return server;
  }

  [[nodiscard]] bool is_running(const std::string& id = "alpha") const {
    return is_server_running(app.state(), id);
  }

  // Declared before store_path, which is built from it.
  Sandbox sandbox;
  RecordingApp app;
  const Path store_path = sandbox.path("schedules.json");

 private:
  std::mutex clock_mutex_;
  Instant clock_;
};

/// `instant` moved by `nanoseconds` (which may be negative).
inline Instant shifted(const Instant& instant, int64_t seconds, int32_t nanoseconds = 0) {
  int64_t whole = instant.seconds() + seconds;
  int64_t nanos = int64_t{instant.nanoseconds()} + nanoseconds;
  // Borrows one second for a negative sum: 100 s and 0 ns moved by -1 ns becomes 99 s and
  // 999'999'999 ns, as from_parts takes an unsigned nanosecond part.
  if (nanos < 0) {
    nanos += 1'000'000'000;
    --whole;
  }
  return *Instant::from_parts(whole, static_cast<uint32_t>(nanos));
}

}  // namespace emberkeep::test
