#include "commands/scheduler/announcements.h"

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>
#include <vector>

#include "commands/scheduler/announcement_normalisation.h"
#include "commands/scheduler/schedule_store.h"
#include "commands/scheduler/schedule_values.h"
#include "commands/server/running_servers.h"
#include "commands/storage/registry.h"

namespace emberkeep {
namespace {

/// The last whole second after its moment at which an announcement is still made.
constexpr int64_t k_late_limit_seconds = 12;

/// An action word with the particle that its last syllable takes, as subject and as object.
struct ActionWordForms {
  std::string_view subject;
  std::string_view object;
};

/// Indexed by `ScheduleAction`, as the action words are.
constexpr std::array<ActionWordForms, 4> k_action_word_forms{{
    {"시작이", "시작을"},
    {"종료가", "종료를"},
    {"재시작이", "재시작을"},
    {"백업이", "백업을"},
}};

/// The line said in the game, as every line said for a schedule is.
Result<> say(AppState& state, const std::string& server_id, const std::string& message) {
  return send_command(state, server_id, "say " + message);
}

struct DueAnnouncement {
  ScheduleEntry entry;
  uint64_t offset = 0;
};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

/// An offset that reaches beyond the range of instants has no moment, and is never due.
bool is_due(const Instant& next_run, uint64_t offset, const Instant& now) {
  if (offset > uint64_t{std::numeric_limits<int64_t>::max()}) return false;
  const auto moment = next_run.plus_seconds(-static_cast<int64_t>(offset));
  if (!moment) return false;
  const int64_t late = Instant::whole_seconds_between(*moment, now);
  return late >= 0 && late <= k_late_limit_seconds;
}

/// Whether the announcement at `offset` was not made yet for the entry's next run.
bool is_unsent(const ScheduleEntry& entry, uint64_t offset) {
  return std::ranges::find(entry.sent_announcement_offsets_seconds, offset) ==
         entry.sent_announcement_offsets_seconds.end();
}

/// Whether the announcement of the announcing entry at `offset` is due at `now` and not made yet.
bool is_due_unsent(const ScheduleEntry& entry, uint64_t offset, const Instant& now) {
  return is_unsent(entry, offset) && is_due(*entry.next_run_at_utc, offset, now);
}

/// The offsets of the entry that are due at `now` and not announced yet, in list order.
std::vector<uint64_t> due_offsets(const ScheduleEntry& entry, const Instant& now) {
  std::vector<uint64_t> due;
  if (!announces(entry)) return due;
  for (const uint64_t offset : entry.announcements.offsets_seconds) {
    if (is_due_unsent(entry, offset, now)) due.push_back(offset);
  }
  return due;
}

/// The due announcements, recorded in the store; the store is written only when there are some.
Result<std::vector<DueAnnouncement>> record_due_announcements(AppState& state, const Instant& now) {
  EK_TRY_ASSIGN(const auto lock, state.schedule_store_lock.lock_unless_poisoned());
  EK_TRY_ASSIGN(const Path path, schedule_store_path());
  EK_TRY_ASSIGN(const StoreSnapshot kept, kept_schedule_store(state, path, now));
  std::vector<DueAnnouncement> due;
  if (std::ranges::none_of(kept->schedules,
                           [&](const ScheduleEntry& entry) { return has_due_announcement(entry, now); })) {
    return due;
  }
  ScheduleStore store = *kept;
  for (ScheduleEntry& entry : store.schedules) {
    for (const uint64_t offset : due_offsets(entry, now)) {
      entry.sent_announcement_offsets_seconds.push_back(offset);
      due.push_back({entry, offset});
    }
  }
  EK_TRY(write_back_and_keep(state, path, std::move(store)));
  return due;
}

}  // namespace

bool announces(const ScheduleEntry& entry) {
  return entry.enabled && (entry.action == ScheduleAction::Stop || entry.action == ScheduleAction::Restart) &&
         entry.announcements.enabled && entry.next_run_at_utc.has_value();
}

bool has_due_announcement(const ScheduleEntry& entry, const Instant& now) {
  // Asked of every entry on each turn of the engine's thread: nothing is gathered.
  return announces(entry) && std::ranges::any_of(entry.announcements.offsets_seconds, [&](uint64_t offset) {
           return is_due_unsent(entry, offset, now);
         });
}

std::optional<Instant> next_announcement_moment(const ScheduleEntry& entry, const Instant& after) {
  std::optional<Instant> next;
  if (!announces(entry)) return next;
  for (const uint64_t offset : entry.announcements.offsets_seconds) {
    if (offset > uint64_t{std::numeric_limits<int64_t>::max()} || !is_unsent(entry, offset)) continue;
    const auto moment = entry.next_run_at_utc->plus_seconds(-static_cast<int64_t>(offset));
    if (moment && *moment > after && (!next || *moment < *next)) next = moment;
  }
  return next;
}

std::string remaining_text(uint64_t offset_seconds) {
  if (offset_seconds % 60 == 0) return std::to_string(offset_seconds / 60) + "분";
  return std::to_string(offset_seconds) + "초";
}

std::string render_announcement(std::string_view message_template, uint64_t offset_seconds,
                                std::string_view action, std::string_view server_name) {
  const std::string remaining = remaining_text(offset_seconds);
  std::string message(message_template);
  replace_all(message, "{remaining}", remaining);
  replace_all(message, "{time}", remaining);
  replace_all(message, "{action}", action);
  replace_all(message, "{server}", server_name);
  return sanitize_announcement_text(message);
}

Result<> send_due_announcements(const AppHandle& app, const Instant& now) {
  AppState& state = app.state();
  EK_TRY_ASSIGN(const auto due, record_due_announcements(state, now));
  for (const DueAnnouncement& announcement : due) {
    const ScheduleEntry& entry = announcement.entry;
    const auto server = find_server(entry.server_id);
    ScheduleAnnouncement event{
        .schedule_id = entry.id,
        .server_id = entry.server_id,
        .remaining_seconds = announcement.offset,
        .message = render_announcement(entry.announcements.message_template, announcement.offset,
                                       action_word(entry.action), server ? server->name : "Minecraft 서버")};
    if (is_server_running(state, entry.server_id)) {
      if (const auto written = say(state, entry.server_id, event.message); !written) {
        event.sent = false;
        event.error = written.error();
      }
    }
    app.emit("schedule-announcement", event);
  }
  return {};
}

std::string called_off_text(const ScheduleEntry& entry, CallOff kind) {
  const ActionWordForms& action = k_action_word_forms.at(static_cast<size_t>(entry.action));
  switch (kind) {
    case CallOff::Delayed:
      return "[Emberkeep] 예정된 " + std::string(action.subject) + " " +
             std::to_string(entry.player_policy.delay_minutes) + "분 뒤로 연기되었습니다.";
    case CallOff::Cancelled:
      return "[Emberkeep] 예정된 " + std::string(action.subject) + " 취소되었습니다.";
    case CallOff::NotMade:
      break;
  }
  return "[Emberkeep] 접속자가 있어 예정된 " + std::string(action.object) + " 하지 않았습니다.";
}

void tell_players_called_off(AppState& state, const ScheduleEntry& entry, CallOff kind) {
  if (entry.sent_announcement_offsets_seconds.empty() || !is_server_running(state, entry.server_id)) return;
  std::ignore = say(state, entry.server_id, sanitize_announcement_text(called_off_text(entry, kind)));
}

}  // namespace emberkeep
