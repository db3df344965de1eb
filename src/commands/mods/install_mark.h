#pragma once

#include <string>

#include "commands/mods/mods_transaction.h"
#include "platform/files.h"
#include "platform/result.h"

// The mark of an install of the recommended mods that is under way: `.emberkeep-mods-install.json` in the
// server folder, naming the snapshot taken before it. It is on the disk before the install changes anything
// and gone once the install has ended, either way; a mark that a start of the application finds belongs to
// an install that was stopped halfway, which the start puts back from its snapshot.
namespace emberkeep {

inline constexpr char k_install_mark_file[] = ".emberkeep-mods-install.json";

/// Writes the mark for an install whose snapshot is `snapshot`, flushed to the disk.
[[nodiscard]] Result<> open_install_mark(const Path& server_folder, const ModsSnapshot& snapshot);

/// Removes the mark.
[[nodiscard]] Result<> close_install_mark(const Path& server_folder);

/// When the server folder holds a mark, puts the snapshot it names back, removes the mark and tells the user
/// (standard error and the server's console log); a snapshot that cannot be put back leaves the mark for the
/// next start, and the user is told that too. A mark that cannot be read, is larger than a record can be, or
/// that is not, with its snapshot, the server's own (`check_own_entry`; the snapshot's `backups` may lie on
/// another disk) is left with all it names, and the user is told.
void recover_interrupted_mods_install(const Path& server_folder);

}  // namespace emberkeep
