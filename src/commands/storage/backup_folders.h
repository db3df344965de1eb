#pragma once

#include <functional>
#include <string_view>

#include "platform/files.h"
#include "platform/result.h"

// Backups that are whole or absent. A backup is written under a hidden name beside its final place, flushed
// to the disk, and only then renamed into place; whatever still bears the hidden name was cut short and is
// removed at the next start.
namespace emberkeep {

/// The name that a backup bears while it is written.
inline constexpr std::string_view k_partial_backup_prefix = ".emberkeep-partial-";

/// A backup folder on its way: written at `partial`, to become `whole`.
struct PartialFolder {
  Path partial;
  Path whole;
};

/// The two names of the backup `name` in `parent`.
[[nodiscard]] PartialFolder partial_folder_in(const Path& parent, std::string_view name);

/// Creates `parent` (when missing) and in it the hidden folder of a new backup named `name`; a name that is
/// taken, whole or on its way, gets "_2", "_3"...
[[nodiscard]] Result<PartialFolder> create_partial_folder(const Path& parent, std::string_view name);

/// Flushes what was written below the partial folder and renames it to its whole name.
[[nodiscard]] Result<> complete_partial_folder(const PartialFolder& folder);

/// A new backup folder `name` in `parent` ("_2"... when taken), filled by `fill` under its hidden name and
/// renamed into place when whole. A failure removes it and answers `fill`'s error.
[[nodiscard]] Result<Path> make_backup_folder(const Path& parent, std::string_view name,
                                              const std::function<Result<>(const Path& folder)>& fill);

/// Removes something that a stopped process left behind, with one line on standard error that names `what`
/// (with its object particle, such as "임시 폴더를") and the path, and says whether it went.
void remove_left_behind(const Path& path, std::string_view what);

/// Removes every backup that a stopped process left half-written in the folders of the server's `backups`,
/// with one line on standard error for each, but those that `is_kept` answers true for. A folder of
/// `backups` that is a link is not looked into.
void remove_partial_backups(const Path& server_folder,
                            const std::function<bool(const Path& hidden)>& is_kept);

}  // namespace emberkeep
