#include "commands/scheduler/schedule_commands.h"

#include <algorithm>
#include <iterator>
#include <ranges>

#include "commands/scheduler/announcements.h"
#include "commands/scheduler/next_run.h"
#include "commands/scheduler/schedule_entry_builder.h"
#include "commands/scheduler/schedule_store.h"

namespace emberkeep {
namespace {

constexpr uint64_t k_default_history_limit = 100;
constexpr uint64_t k_max_history_limit = 1000;
constexpr std::string_view k_update_not_found = "수정할 예약을 찾을 수 없습니다.";

bool matches(const ScheduleFilter& filter, const ScheduleEntry& entry) {
  return (!filter.server_id || *filter.server_id == entry.server_id) &&
         (!filter.action || *filter.action == entry.action) &&
         (!filter.enabled || *filter.enabled == entry.enabled);
}

bool matches(const ScheduleHistoryFilter& filter, const ScheduleRunRecord& record) {
  return (!filter.schedule_id || *filter.schedule_id == record.schedule_id) &&
         (!filter.server_id || *filter.server_id == record.server_id) &&
         (!filter.action || *filter.action == record.action) &&
         (!filter.status || *filter.status == record.status);
}

ScheduleEntry* find_schedule(ScheduleStore& store, const std::string& schedule_id) {
  const auto found = std::ranges::find(store.schedules, schedule_id, &ScheduleEntry::id);
  return found == store.schedules.end() ? nullptr : &*found;
}

/// Marks a change of the schedule made at `now`.
void touch(ScheduleEntry& entry, const Instant& now) {
  entry.updated_at_utc = now;
  ++entry.revision;
}

/// Players who were told of the next run of `entry`, as it was before it was paused or deleted, hear that
/// it does not come. A run already under way comes all the same, and nothing is said of it. Called once
/// the store lock is given back.
void tell_players_run_is_off(AppState& state, const ScheduleEntry& entry) {
  if (entry.enabled && !is_schedule_running(state, entry.id))
    tell_players_called_off(state, entry, CallOff::Cancelled);
}

/// Plans the next run of a schedule that is being switched on without one.
Result<> plan_next_run(ScheduleEntry& entry, const Instant& now) {
  if (entry.repeat.kind == RepeatKind::Once) {
    if (entry.scheduled_at_utc <= now) {
      return fail(
          "완료되었거나 시간이 지난 일회성 예약은 다시 활성화할 수 없습니다. 새 예약을 만들어 주세요.");
    }
    entry.next_run_at_utc = entry.scheduled_at_utc;
    return {};
  }
  EK_TRY_ASSIGN(entry.next_run_at_utc, compute_next_run(entry, now));
  return {};
}

}  // namespace

Result<std::vector<ScheduleView>> list_schedules(AppState& state, const std::optional<ScheduleFilter>& filter,
                                                 const Instant& now) {
  EK_TRY_ASSIGN(ScheduleStore store, read_schedule_store(state, now));
  if (filter)
    std::erase_if(store.schedules, [&](const ScheduleEntry& entry) { return !matches(*filter, entry); });
  sort_in_next_run_order(store.schedules);
  const ServerNames names;
  std::vector<ScheduleView> views;
  for (const ScheduleEntry& entry : store.schedules) views.push_back(build_schedule_view(entry, names));
  return views;
}

Result<ScheduleView> create_schedule(AppState& state, ScheduleRequest request, const Instant& now) {
  EK_TRY_ASSIGN(ScheduleEntry entry, build_schedule_entry(std::move(request), now));
  return change_schedule_store(state, now, [&](ScheduleStore& store) -> Result<ScheduleView> {
    if (find_schedule(store, entry.id) != nullptr) return fail("예약 ID가 겹쳤습니다. 다시 시도해 주세요.");
    store.schedules.push_back(std::move(entry));
    return build_schedule_view(store.schedules.back());
  });
}

Result<ScheduleView> update_schedule(AppState& state, const std::string& schedule_id, ScheduleRequest request,
                                     const Instant& now) {
  EK_TRY_ASSIGN(const StoreSnapshot snapshot, read_schedule_snapshot(state, now));
  const auto stored = std::ranges::find(snapshot->schedules, schedule_id, &ScheduleEntry::id);
  if (stored == snapshot->schedules.end()) return fail(std::string(k_update_not_found));
  if (is_schedule_running(state, schedule_id)) return fail("현재 실행 중인 예약은 수정할 수 없습니다.");
  EK_TRY_ASSIGN(ScheduleEntry replacement, build_schedule_entry(std::move(request), now, &*stored));

  return replace_schedule(state, std::move(replacement), now);
}

Result<ScheduleView> replace_schedule(AppState& state, ScheduleEntry replacement, const Instant& now) {
  return change_schedule_store(state, now, [&](ScheduleStore& store) -> Result<ScheduleView> {
    ScheduleEntry* current = find_schedule(store, replacement.id);
    if (current == nullptr) return fail(std::string(k_update_not_found));
    // A run may have been recorded since the replacement was built.
    replacement.last_run_result = current->last_run_result;
    replacement.last_run_at_utc = current->last_run_at_utc;
    replacement.last_error = current->last_error;
    replacement.last_message = current->last_message;
    replacement.revision = current->revision + 1;
    *current = std::move(replacement);
    return build_schedule_view(*current);
  });
}

Result<> delete_schedule(AppState& state, const std::string& schedule_id, const Instant& now) {
  if (is_schedule_running(state, schedule_id)) return fail("현재 실행 중인 예약은 삭제할 수 없습니다.");
  std::vector<ScheduleEntry> deleted;
  EK_TRY(change_schedule_store(state, now, [&](ScheduleStore& store) -> Result<> {
    std::ranges::copy_if(store.schedules, std::back_inserter(deleted),
                         [&](const ScheduleEntry& entry) { return entry.id == schedule_id; });
    if (deleted.empty()) return fail("삭제할 예약을 찾을 수 없습니다.");
    std::erase_if(store.schedules, [&](const ScheduleEntry& entry) { return entry.id == schedule_id; });
    return {};
  }));
  for (const ScheduleEntry& entry : deleted) tell_players_run_is_off(state, entry);
  return {};
}

Result<ScheduleView> set_schedule_enabled(AppState& state, const std::string& schedule_id, bool enabled,
                                          const Instant& now) {
  std::optional<ScheduleEntry> paused;
  EK_TRY_ASSIGN(ScheduleView view,
                change_schedule_store(state, now, [&](ScheduleStore& store) -> Result<ScheduleView> {
                  ScheduleEntry* entry = find_schedule(store, schedule_id);
                  if (entry == nullptr) return fail("예약을 찾을 수 없습니다.");
                  if (enabled && !entry->next_run_at_utc) EK_TRY(plan_next_run(*entry, now));
                  if (!enabled) paused = *entry;
                  entry->enabled = enabled;
                  entry->sent_announcement_offsets_seconds.clear();
                  touch(*entry, now);
                  return build_schedule_view(*entry);
                }));
  if (paused) tell_players_run_is_off(state, *paused);
  return view;
}

Result<uint64_t> disable_all_schedules(AppState& state, const Instant& now) {
  return change_schedule_store(state, now, [&](ScheduleStore& store) -> Result<uint64_t> {
    uint64_t disabled = 0;
    for (ScheduleEntry& entry : store.schedules) {
      if (!entry.enabled) continue;
      entry.enabled = false;
      touch(entry, now);
      ++disabled;
    }
    return disabled;
  });
}

Result<uint64_t> active_schedule_count(AppState& state, const Instant& now) {
  EK_TRY_ASSIGN(const StoreSnapshot store, read_schedule_snapshot(state, now));
  return static_cast<uint64_t>(std::ranges::count_if(store->schedules, is_active));
}

Result<std::vector<ScheduleHistoryItem>> list_schedule_history(
    AppState& state, const std::optional<ScheduleHistoryFilter>& filter, const Instant& now) {
  EK_TRY_ASSIGN(const StoreSnapshot store, read_schedule_snapshot(state, now));
  const uint64_t limit =
      std::clamp<uint64_t>(filter ? filter->limit.value_or(k_default_history_limit) : k_default_history_limit,
                           1, k_max_history_limit);
  const ServerNames names;
  std::vector<ScheduleHistoryItem> items;
  for (const ScheduleRunRecord& record : store->history | std::views::reverse) {
    if (items.size() == limit) break;
    if (!filter || matches(*filter, record)) items.push_back(build_history_item(record, names));
  }
  return items;
}

}  // namespace emberkeep
