#pragma once

#include "platform/files.h"
#include "platform/result.h"

// Replacing one top-level item of a server folder. The new content is built beside the target under a hidden
// name, ".file-<ms>-restore" or ".folder-<ms>-restore", the target is removed and the new content renamed
// into its place; a failure removes the hidden copy again.
namespace emberkeep {

/// `target` replaced by a copy of the file `source`.
[[nodiscard]] Result<> replace_file_from_backup(const Path& source, const Path& target);

/// `target` replaced by a copy of the folder `source`; fails with "복원할 폴더가 없습니다: <source>" when it
/// is no folder.
[[nodiscard]] Result<> replace_folder_from_backup(const Path& source, const Path& target);

/// Removes a file, a link (never what it leads to) or a folder with everything in it; nothing at the path
/// is no error.
[[nodiscard]] Result<> remove_path_if_exists(const Path& path);

}  // namespace emberkeep
