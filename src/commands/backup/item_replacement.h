#pragma once

#include "platform/files.h"
#include "platform/result.h"

// Replacing one top-level item of a server folder. The new content is built beside the target under a hidden
// name, ".file-<ms>-restore" or ".folder-<ms>-restore"; then the target, when there is one, is renamed to
// `aside` and the new content renamed into its place. Nothing is deleted, so that a stop at any moment
// leaves the old item whole at one of the two places. A failure removes the hidden copy again.
namespace emberkeep {

/// `target` replaced by a copy of the file `source`.
[[nodiscard]] Result<> replace_file_from_backup(const Path& source, const Path& target, const Path& aside);

/// `target` replaced by a copy of the folder `source`; fails with "복원할 폴더가 없습니다: <source>" when it
/// is no folder.
[[nodiscard]] Result<> replace_folder_from_backup(const Path& source, const Path& target, const Path& aside);

/// Renames `target`, a link as itself, to `aside` (which must not exist); nothing at `target` is no error.
[[nodiscard]] Result<> move_aside_if_exists(const Path& target, const Path& aside);

/// Whether a name in a server folder is the hidden copy of a replacement.
[[nodiscard]] bool is_replacement_copy_name(std::string_view name);

}  // namespace emberkeep
