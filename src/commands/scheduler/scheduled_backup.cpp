/*
 * Runs the ordinary backup creation for a schedule and reduces its result to the backup's kind,
 * passing a failure on unchanged.
 */
#include "commands/scheduler/scheduled_backup.h"

#include "commands/backup/backup_sets.h"

namespace emberkeep {

Result<std::string> make_scheduled_backup(AppState& state, const std::string& server_id,
                                          const std::string& kind, bool allow_running) {
  EK_TRY_ASSIGN(const BackupInfo backup, create_backup(state, server_id, kind, allow_running));
  return backup.kind;
}

}  // namespace emberkeep
