#pragma once

#include <string>

#include "commands/models/app_state.h"
#include "platform/result.h"

namespace emberkeep {

/// Puts the backup `backup_id` of a stopped server back into its folder. Each item that the restore changes is
/// first built beside its place from the backup, then the current item is moved by rename into the safety
/// copy, backups/pre-restore/full-pre-restore-<ms> (hidden until the restore is whole, with its
/// `restore-manifest.json` and a journal beside it), and the new item renamed into its place. When a step
/// fails, the moved items go back and no safety copy is left; a stop at any moment is finished or undone by
/// the next start. The server is marked as changing from the running check to the end.
[[nodiscard]] Result<> restore_backup(AppState& state, const std::string& server_id,
                                      const std::string& backup_id);

}  // namespace emberkeep
