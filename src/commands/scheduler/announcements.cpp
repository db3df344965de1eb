#include "commands/scheduler/announcements.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "commands/scheduler/announcement_normalisation.h"
#include "commands/scheduler/schedule_store.h"
#include "commands/server/running_servers.h"
#include "commands/storage/registry.h"

namespace emberkeep {
namespace {

/// The last whole second after its moment at which an announcement is still made.
constexpr int64_t k_late_limit_seconds = 12;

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

bool announces(const ScheduleEntry& entry) {
  return entry.enabled && (entry.action == ScheduleAction::Stop || entry.action == ScheduleAction::Restart) &&
         entry.announcements.enabled && entry.next_run_at_utc.has_value();
}

Result<std::vector<DueAnnouncement>> record_due_announcements(AppState& state, const Instant& now) {
  EK_TRY_ASSIGN(const auto lock, state.schedule_store_lock.lock_unless_poisoned());
  EK_TRY_ASSIGN(const Path path, schedule_store_path());
  EK_TRY_ASSIGN(ScheduleStore store, load_schedule_store(path, now));
  std::vector<DueAnnouncement> due;
  for (ScheduleEntry& entry : store.schedules) {
    if (!announces(entry)) continue;
    const std::vector<uint64_t> offsets = entry.announcements.offsets_seconds;
    for (const uint64_t offset : offsets) {
      if (std::ranges::find(entry.sent_announcement_offsets_seconds, offset) !=
          entry.sent_announcement_offsets_seconds.end()) {
        continue;
      }
      if (!is_due(*entry.next_run_at_utc, offset, now)) continue;
      entry.sent_announcement_offsets_seconds.push_back(offset);
      due.push_back({entry, offset});
    }
  }
  EK_TRY(write_back_schedule_store(path, store));
  return due;
}

}  // namespace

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
      if (const auto written = send_command(state, entry.server_id, "say " + event.message); !written) {
        event.sent = false;
        event.error = written.error();
      }
    }
    app.emit("schedule-announcement", event);
  }
  return {};
}

}  // namespace emberkeep
