#pragma once

#include <string>

#include "platform/files.h"
#include "platform/result.h"

// What the start-up reads and acts on when it puts right a change that a stopped process left: the change's
// record (a journal, a mark) and the hidden folder that holds what the change moved aside. Anyone who can
// write into a server folder can plant these, so the start-up acts only on files that are themselves in the
// server folder: never through a link and never on another file system.
namespace emberkeep {

/// The size above which a record is taken for something that no change wrote; a real one is far smaller.
inline constexpr size_t k_max_record_bytes = 64 * 1024;

/// How `check_own_entry` takes the server's `backups` folder on the way.
enum class BackupsFolder {
  /// As every other folder: no link, on the file system that holds the server folder.
  Own,
  /// May be a link to a folder, and lie on any file system (a user may keep the backups on another disk);
  /// what lies below it is held to the rule on the file system of `backups`.
  AnyDisk,
};

/// Fails with the reason unless `path` lies below `server_folder` and it and each folder on the way down to
/// it is itself of its kind, no link, on the file system that holds the server folder, but for `backups` as
/// `backups_folder` says; `path` must be of `type`, or missing (with or without the folders on the way) when
/// `may_be_missing`.
[[nodiscard]] Result<> check_own_entry(const Path& server_folder, const Path& path, EntryType type,
                                       bool may_be_missing = false,
                                       BackupsFolder backups_folder = BackupsFolder::Own);

/// `check_own_entry` of a change's record file and of `hidden`, the folder that holds what the change moved
/// aside, which may be gone already (or is not given: empty). No change writes its record behind a `backups`
/// that is a link, which may lead to another server's.
[[nodiscard]] Result<> check_change_files(const Path& server_folder, const Path& record_file,
                                          const Path& hidden);

/// The text of a record file, read without ever holding more than `k_max_record_bytes`: fails for one that
/// is larger, for a link and for anything but a regular file.
[[nodiscard]] Result<std::string> read_record_file(const Path& path);

}  // namespace emberkeep
