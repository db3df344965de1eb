#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/record.h"
#include "commands/scheduler/instant.h"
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

/// Records and sends the announcements of stop and restart schedules whose moment lies between 0 and 12
/// whole seconds before `now`, each once per next run. Writes the store back even when none is due.
[[nodiscard]] Result<> send_due_announcements(const AppHandle& app, const Instant& now);

}  // namespace emberkeep
