#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/scheduler/schedule_request.h"
#include "commands/scheduler/schedule_store.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {

inline Instant at(std::string_view text) {
  return must(parse_rfc3339(text));
}

/// A data root with the servers "alpha" and "beta", an application state, and the store of that root.
class SchedulerTest : public testing::Test {
 protected:
  SchedulerTest() {
    sandbox.add_server("alpha");
    sandbox.add_server("beta");
  }
  ~SchedulerTest() override { state.running_servers.lock()->clear(); }

  /// A valid request of `action` on "alpha" with announcements and a delay policy.
  [[nodiscard]] static ScheduleRequest request(ScheduleAction action, ScheduleTrigger trigger) {
    return {.schema_version = 2,
            .server_id = "alpha",
            .action = action,
            .trigger = std::move(trigger),
            .enabled = true,
            .announcement = {.enabled = true, .offsets_seconds = {600, 60}, .message = "곧 {action}"},
            .backup_after_stop = false,
            .player_policy = PlayerPolicyMode::Delay,
            .player_delay_minutes = 10,
            .max_player_delays = 3,
            .missed_run_grace_minutes = 15};
  }

  /// A stored one-off schedule planned for `next` (or, without one, for `planned`).
  [[nodiscard]] static ScheduleEntry entry(std::string id, ScheduleAction action, std::optional<Instant> next,
                                           bool enabled = true, std::string server_id = "alpha") {
    const Instant planned = next.value_or(at("2024-01-01T00:00:00Z"));
    return {.id = std::move(id),
            .server_id = std::move(server_id),
            .action = action,
            .trigger = ScheduleTrigger{ScheduleTrigger::At{planned}},
            .scheduled_at_utc = planned,
            .next_run_at_utc = next,
            .created_at_utc = at("2024-01-01T00:00:00Z"),
            .updated_at_utc = at("2024-01-01T00:00:00Z"),
            .enabled = enabled,
            .revision = 1};
  }

  void store_with(std::vector<ScheduleEntry> schedules, std::vector<ScheduleRunRecord> history = {}) const {
    ScheduleStore store{.schedules = std::move(schedules), .history = std::move(history)};
    must(save_schedule_store(store_path, store));
  }

  [[nodiscard]] ScheduleStore stored() const { return must(load_schedule_store(store_path, now)); }

  Sandbox sandbox;
  AppState state;
  const Path store_path = sandbox.path("schedules.json");
  const Instant now = at("2024-05-01T00:00:00Z");
};

/// Leaves the lock poisoned, as a holder that failed inside would.
template <typename T>
void poison(Guarded<T>& lock) {
  try {
    const auto guard = lock.lock();
    throw std::runtime_error("failed inside");
  } catch (const std::runtime_error&) {
  }
}

}  // namespace emberkeep::test
