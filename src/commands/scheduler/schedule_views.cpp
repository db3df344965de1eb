/*
 * Turns stored schedule entries and run records into the shapes the page receives, and answers
 * small questions about schedules. Server names come from a ServerNames lookup, which copies the
 * registry's id and name pairs once and then serves any number of views. The builders only copy
 * fields and choose what to leave out; they change neither the store nor the state. The running
 * check and the active check go to the shared AppState instead.
 */
#include "commands/scheduler/schedule_views.h"

#include <algorithm>

#include "commands/scheduler/schedule_store.h"
#include "commands/storage/registry.h"

namespace emberkeep {

ServerNames::ServerNames() {
  // A registry that fails to load leaves the list empty, so views are still built, just without
  // server names.
  if (auto servers = load_servers()) {
    for (ServerInstance& server : *servers) names_.emplace_back(std::move(server.id), std::move(server.name));
  }
}

Omissible<std::string> ServerNames::of(const std::string& server_id) const {
  const auto found = std::ranges::find(names_, server_id, &std::pair<std::string, std::string>::first);
  if (found == names_.end()) return std::nullopt;
  return found->second;
}

ScheduleView build_schedule_view(const ScheduleEntry& entry) {
  // Loads the registry on every call; for a list of schedules, build one ServerNames and pass it
  // to the other overload.
  return build_schedule_view(entry, ServerNames());
}

ScheduleView build_schedule_view(const ScheduleEntry& entry, const ServerNames& names) {
  std::optional<ScheduleLastResult> last_result;
  // The stored result decides whether there is a last result at all; without it, a leftover time,
  // message or error is not shown here.
  if (entry.last_run_result) {
    last_result = ScheduleLastResult{.status = *entry.last_run_result,
                                     .at = entry.last_run_at_utc,
                                     .message = entry.last_message,
                                     .error = entry.last_error};
  }
  // The schema version is not set here and keeps its default of 2. An entry without a trigger gets
  // an At trigger made from its scheduled time, not from its next run.
  return {
      .id = entry.id,
      .server_id = entry.server_id,
      .server_name = names.of(entry.server_id),
      .action = entry.action,
      .trigger = entry.trigger.value_or(ScheduleTrigger{ScheduleTrigger::At{entry.scheduled_at_utc}}),
      .next_run_at = entry.next_run_at_utc,
      .created_at = entry.created_at_utc,
      .updated_at = entry.updated_at_utc,
      .enabled = entry.enabled,
      .announcement = {.enabled = entry.announcements.enabled,
                       .offsets_seconds = entry.announcements.offsets_seconds,
                       .message = entry.announcements.message_template},
      .backup_after_stop = entry.backup_after_stop,
      .player_policy = entry.player_policy.mode,
      .player_delay_minutes = entry.player_policy.delay_minutes,
      .max_player_delays = entry.player_policy.max_delays,
      .delay_count = entry.defer_count,
      .missed_run_grace_minutes = entry.missed_grace_minutes,
      .last_result = std::move(last_result),
      .last_error = entry.last_error,
  };
}

ScheduleHistoryItem build_history_item(const ScheduleRunRecord& record, const ServerNames& names) {
  // A delay count that is absent and one of 0 are both left out; a count of 2 is shown as 2.
  return {
      .id = record.id,
      .schedule_id = record.schedule_id,
      .server_id = record.server_id,
      .server_name = names.of(record.server_id),
      .action = record.action,
      .status = record.status,
      .scheduled_at = record.scheduled_for_utc,
      .started_at = record.started_at_utc,
      .finished_at = record.finished_at_utc,
      .message = record.message,
      .error = record.error,
      .delay_count = record.delay_count.value_or(0) == 0 ? Omissible<uint32_t>() : record.delay_count,
  };
}

bool is_active(const ScheduleEntry& entry) {
  // Callers may dereference the next run of an entry that passes, as the scheduler summary does.
  return entry.enabled && entry.next_run_at_utc.has_value();
}

void sort_in_next_run_order(std::vector<ScheduleEntry>& schedules) {
  // An absent next run orders before every instant.
  std::ranges::stable_sort(schedules, {}, &ScheduleEntry::next_run_at_utc);
}

bool is_schedule_running(AppState& state, const std::string& schedule_id) {
  // When the lock reports poisoning the set can't be consulted, and the schedule counts as
  // running.
  auto running = state.running_schedule_ids.lock_unless_poisoned();
  return !running || (*running)->contains(schedule_id);
}

bool has_active_schedules(AppState& state) {
  const Result<StoreSnapshot> store = read_schedule_snapshot(state, current_instant());
  return store && std::ranges::any_of((*store)->schedules, is_active);
}

}  // namespace emberkeep
