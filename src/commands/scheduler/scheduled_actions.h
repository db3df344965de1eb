#pragma once

#include <chrono>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/result.h"

namespace emberkeep {

/// How long a backup of a running server waits for the server to confirm that it has saved its world.
inline constexpr std::chrono::seconds k_save_confirmation_limit{30};

/// The answer when a running server's console took no line: nothing was copied.
inline constexpr char k_console_took_no_save[] =
    "서버 콘솔이 저장 명령을 받지 않아 백업하지 않았습니다. 서버 콘솔이 응답하는지 확인해 주세요.";

/// Added to a backup's message when the server did not confirm its save and the copy was made after the wait.
inline constexpr char k_save_not_confirmed[] =
    "서버가 월드 저장을 확인해 주지 않아 저장 명령 뒤 기다린 다음 백업했습니다.";

/// A backup made by a schedule.
struct RunningBackup {
  /// The kind of the backup made.
  std::string kind;
  /// False when the server ran and did not confirm its save within the wait.
  bool save_confirmed = true;
};

/// Starts, stops, restarts or backs up the entry's server and says what was done, or fails with why. Blocks
/// until the action has ended; a stop never ends the server by force. The caller holds the server's change
/// mark.
[[nodiscard]] Result<std::string> execute_scheduled_action(const AppHandle& app, const ScheduleEntry& entry);

/// A backup of a running server whose world stands still while it is copied: autosave off, a flushed save
/// awaited in the console log for `limit` (at least 750 ms), the copy, autosave on again in every case. The
/// save counts as confirmed by "Saved the game" or "Saved the world" on a line of the server's own after the
/// flush, never on a chat line; without a confirmation the copy is made when the wait is over. Fails when
/// the console takes no line or the backup fails.
[[nodiscard]] Result<RunningBackup> back_up_running_server(
    const AppHandle& app, const std::string& server_id, const std::string& kind,
    std::chrono::milliseconds limit = k_save_confirmation_limit);

}  // namespace emberkeep
