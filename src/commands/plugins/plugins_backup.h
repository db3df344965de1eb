#pragma once

#include <optional>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// Copies the server's whole `plugins` folder into a new folder `backups/plugins/<file stamp>` (with "_2",
/// "_3"... when that name is taken, so that no copy ever merges into an earlier one) and gives its path;
/// none, doing nothing, when there is no `plugins` folder. Every change of the folder, by this module or by
/// another (such as installing the map plugin), calls this first, while it holds the server's change mark.
[[nodiscard]] Result<std::optional<Path>> backup_plugins_folder(const Path& server_folder);

}  // namespace emberkeep
