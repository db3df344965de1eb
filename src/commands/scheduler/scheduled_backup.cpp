#include "commands/scheduler/scheduled_backup.h"

namespace emberkeep {

// Backups are not part of this build yet.
Result<std::string> make_scheduled_backup([[maybe_unused]] AppState& state,
                                          [[maybe_unused]] const std::string& server_id,
                                          [[maybe_unused]] const std::string& kind,
                                          [[maybe_unused]] bool allow_running) {
  return fail("백업 기능이 아직 준비되지 않아 예약 백업을 만들 수 없습니다.");
}

}  // namespace emberkeep
