#pragma once

#include <string>

#include "commands/models/app_state.h"
#include "platform/result.h"

namespace emberkeep {

/// Puts the backup `backup_id` of a stopped server back into its folder. First every item that the restore
/// may change is copied into a new safety copy, backups/pre-restore/full-pre-restore-<ms>, with its
/// `restore-manifest.json`, and flushed to the disk; when a step then fails, the server folder is rolled
/// back from that copy. The server is marked as changing from the running check to the end.
[[nodiscard]] Result<> restore_backup(AppState& state, const std::string& server_id,
                                      const std::string& backup_id);

}  // namespace emberkeep
