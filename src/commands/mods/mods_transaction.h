#pragma once

#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/models/server_instance.h"
#include "commands/mods/mod_info.h"
#include "platform/files.h"
#include "platform/result.h"

// The install of the recommended mods as one transaction over the server's `mods` folder and
// `modpack-lock.json`: a snapshot first, and the snapshot put back when the install fails.

namespace emberkeep {

/// A copy of `mods` and `modpack-lock.json` in a new folder
/// `backups/mods/mods-<Unix milliseconds>-install-transaction` of the server. Never deleted.
struct ModsSnapshot {
  Path folder;
  /// The server had a `mods` folder, now copied as `<folder>/mods`.
  bool had_mods = false;
  /// The server had a regular file `modpack-lock.json`, now copied into `folder`.
  bool had_lock = false;
};

[[nodiscard]] Result<ModsSnapshot> snapshot_mods(const Path& server_folder);

/// Deletes what an install left at `mods` and `modpack-lock.json` (a link at `mods` is deleted, never what it
/// leads to) and puts the snapshot's copies back, stopping at the first step that fails with its text.
/// Repeating it after it was cut short at any point gives the same end.
[[nodiscard]] Result<> put_back_mods_snapshot(const Path& server_folder, const ModsSnapshot& snapshot);

/// Deletes what the failed install left (a link at `mods` is deleted, never what it leads to) and puts the
/// snapshot's copies back. Always gives the text to report, which begins with `install_error`'s fate.
[[nodiscard]] std::string restore_mods_snapshot(const Path& server_folder, const ModsSnapshot& snapshot,
                                                const std::string& install_error);

/// Only for core "fabric": a snapshot, the install under the install mark (install_mark.h), and on failure
/// the snapshot put back. The caller holds the server's change mark or owns a server that nobody else knows
/// yet.
[[nodiscard]] Result<std::vector<ModInfo>> install_recommended_mods_with_rollback(
    const ServerInstance& server);

/// The command: `install_recommended_mods_with_rollback` under the server's change mark.
[[nodiscard]] Result<std::vector<ModInfo>> install_mods(AppState& state, const std::string& server_id);

}  // namespace emberkeep
