#pragma once

#include <optional>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/list_items.h"
#include "commands/models/results.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// Describes a folder that holds a `level.dat`; fails with "Minecraft 월드 폴더가 아닙니다. level.dat 파일이
/// 들어 있는 폴더를 선택하세요." for any other path.
[[nodiscard]] Result<WorldFolderCandidate> inspect_world_folder(const Path& folder);

/// Lets the user pick a world folder in the desktop's folder dialog and describes it; none when the dialog
/// is cancelled or there is no desktop.
[[nodiscard]] Result<std::optional<WorldFolderCandidate>> select_world_folder(const AppHandle& app);

/// Makes the chosen world, with its nether and end folders beside it, the world of a stopped server, under
/// the server's level name. The new world is assembled in a hidden staging folder, the replaced world
/// folders are kept in backups/worlds/import-<stamp>, and a failed swap puts them back.
[[nodiscard]] Result<WorldImportResult> import_world(AppState& state, const std::string& server_id,
                                                     const std::string& source_path);

}  // namespace emberkeep
