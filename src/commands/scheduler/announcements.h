#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/record.h"
#include "commands/scheduler/instant.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/result.h"

namespace emberkeep {

/// The payload of "schedule-announcement".
struct ScheduleAnnouncement {
  std::string schedule_id;
  std::string server_id;
  uint64_t remaining_seconds = 0;
  std::string message;
  /// False only when the console took no line.
  bool sent = true;
  std::optional<std::string> error;

  EK_RECORD(ScheduleAnnouncement, schedule_id, server_id, remaining_seconds, message, sent, error);
};

/// "10분" for 600 seconds, "90초" for 90.
[[nodiscard]] std::string remaining_text(uint64_t offset_seconds);

/// The template with "{remaining}", "{time}", "{action}" and "{server}" filled in, in that order, and
/// cleaned up as every announcement is.
[[nodiscard]] std::string render_announcement(std::string_view message_template, uint64_t offset_seconds,
                                              std::string_view action, std::string_view server_name);

/// Whether the entry announces at all: an enabled stop or restart with announcements on and a next run.
[[nodiscard]] bool announces(const ScheduleEntry& entry);

/// Whether an announcement of the entry not made yet for its next run is due at `now` (its moment between 0
/// and 12 whole seconds before `now`).
[[nodiscard]] bool has_due_announcement(const ScheduleEntry& entry, const Instant& now);

/// The earliest moment after `after` of an announcement of the entry not made yet; none when there is none.
[[nodiscard]] std::optional<Instant> next_announcement_moment(const ScheduleEntry& entry,
                                                              const Instant& after);

/// Records and sends the announcements of stop and restart schedules whose moment lies between 0 and 12
/// whole seconds before `now`, each once per next run. Writes the store only when one is due.
[[nodiscard]] Result<> send_due_announcements(const AppHandle& app, const Instant& now);

/// How an announced stop or restart was called off.
enum class CallOff : uint8_t { Delayed, Cancelled, NotMade };

/// The line that tells the players of `kind`: "[Emberkeep] 예정된 재시작이 10분 뒤로 연기되었습니다." and
/// the like, with the entry's action word, its particle fitted to it, and delay minutes.
[[nodiscard]] std::string called_off_text(const ScheduleEntry& entry, CallOff kind);

/// Says `called_off_text`, cleaned up as every announcement is, on the entry's server when an announcement
/// was made for the run and the server runs; nothing otherwise. A console that takes no line is ignored.
void tell_players_called_off(AppState& state, const ScheduleEntry& entry, CallOff kind);

}  // namespace emberkeep
