#pragma once

#include <string_view>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The absolute folder that holds the application's data: EMBERKEEP_DATA_ROOT when that is set and not
/// empty, else the executable's folder. It is not created here.
[[nodiscard]] Result<Path> data_root();

/// The `servers` folder of the data root, created when missing.
[[nodiscard]] Result<Path> servers_dir();

/// Creates a server's `logs` and `backups` folders, and `mods` and `plugins` where its core uses them.
[[nodiscard]] Result<> create_server_folders(const Path& server_folder, std::string_view core);

}  // namespace emberkeep
