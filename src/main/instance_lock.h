#pragma once

#include "platform/folder_lock.h"
#include "platform/result.h"

namespace emberkeep {

/// Makes this run the only one on its data root for as long as the lock lives: fails, with a cause for the
/// user, when another run holds the data root. A run begun by a restart waits a while for its predecessor's
/// lock instead. Creates the data root when it is missing; where it cannot be locked, holds nothing.
[[nodiscard]] Result<FolderLock> lock_data_root();

}  // namespace emberkeep
