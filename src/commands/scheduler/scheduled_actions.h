#pragma once

#include <chrono>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/scheduler/schedule_entry.h"
#include "platform/result.h"

namespace emberkeep {

/// How long a backup of a running server waits for the server to confirm that it has saved its world.
inline constexpr std::chrono::seconds k_save_confirmation_limit{30};

/// The answer when a running server did not confirm its save: nothing was copied.
inline constexpr char k_no_save_confirmation[] =
    "서버가 월드 저장을 확인해 주지 않아 백업하지 않았습니다. 서버 콘솔이 응답하는지 확인해 주세요.";

/// Starts, stops, restarts or backs up the entry's server and says what was done, or fails with why. Blocks
/// until the action has ended; a stop never ends the server by force. The caller holds the server's change
/// mark.
[[nodiscard]] Result<std::string> execute_scheduled_action(const AppHandle& app, const ScheduleEntry& entry);

/// A backup of a running server whose world stands still while it is copied: autosave off, a flushed save
/// confirmed in the console log within `limit`, the copy, autosave on again in every case. Gives the kind
/// of the backup made.
[[nodiscard]] Result<std::string> back_up_running_server(
    const AppHandle& app, const std::string& server_id, const std::string& kind,
    std::chrono::milliseconds limit = k_save_confirmation_limit);

}  // namespace emberkeep
