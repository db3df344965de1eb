#pragma once

#include "platform/files.h"

namespace emberkeep {

/// Puts right what a stopped process left of a backup, a restore or a world import in the server folder:
/// finishes or undoes each interrupted restore and import (telling the user), then removes half-written
/// backups that no journal names, the staging folders of world imports, the hidden copies of replacements
/// and the folders of moved items that no journal names any more.
void recover_backups_at_start_up(const Path& server_folder);

}  // namespace emberkeep
