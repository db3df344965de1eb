#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/models/record.h"
#include "commands/storage/backup_folders.h"
#include "platform/files.h"
#include "platform/result.h"

// A change of top-level items of a server folder that a stopped process can never leave half done. Each
// replaced item is renamed aside into a backup that stays hidden (`PartialFolder`) until the change is whole,
// and the new item renamed into its place; nothing is deleted before that. A journal beside the backup,
// written before the first item moves, lets the next start put the moved items back or finish the change.
// Where the server's backups lie on another file system (or are reached through a link), the items wait in a
// hidden folder of the server folder instead, the journal beside it, and reach the backup by copy, flush
// and rename before the change is whole.
namespace emberkeep {

/// Followed by the backup's name: the hidden folder in the server folder where the moved items wait while
/// the backup that will keep them lies on another file system.
inline constexpr std::string_view k_moved_aside_prefix = ".emberkeep-aside-";

/// What the journal holds.
struct ChangeRecord {
  /// "restore" or "import".
  std::string change;
  /// The names in the server folder that the change may replace or remove, in the order it goes through them.
  std::vector<std::string> items;
  /// Those of `items` that the server folder held before the change.
  std::vector<std::string> existed;

  EK_RECORD(ChangeRecord, change, items, existed);
};

struct ChangeJournal {
  Path server_folder;
  /// The items moved aside go to `partial`; `whole` is the backup that keeps them once the change is whole.
  /// `partial` is the backup's hidden name beside it where a rename reaches it from the server folder, else
  /// a hidden folder in the server folder (`k_moved_aside_prefix`).
  PartialFolder aside;
  ChangeRecord record;
  /// False where the folder of `backups` that keeps the backup is not the server's own (a link, which may
  /// lead to another server's): a backup there is never taken for whole, and nothing there is touched.
  bool backup_folder_own = true;
};

/// Reserves the backup `name` ("_2"... when taken) in the folder of `backups` that keeps what a change of
/// this kind replaces (`pre-restore` for a restore, `worlds` for an import), and the place where the moved
/// items wait. Nothing of the server folder is changed yet.
[[nodiscard]] Result<ChangeJournal> prepare_change(const Path& server_folder, ChangeRecord record,
                                                   std::string_view name);

/// Writes the journal, whole or not at all, and flushes it.
[[nodiscard]] Result<> write_journal(const ChangeJournal& journal);

/// Where an item of the change goes aside.
[[nodiscard]] Path aside_path(const ChangeJournal& journal, const std::string& item);

/// Drops a change before any item has moved: its journal, when written, its hidden backup and the folder
/// where the items would have waited.
void abandon_change(const ChangeJournal& journal);

/// Puts the server folder back as it was before the change: each item moved aside goes back to its place, an
/// item that was not there before is removed; then the hidden backup and the journal go. Safe to repeat after
/// a stop at any point of it.
[[nodiscard]] Result<> undo_change(const ChangeJournal& journal);

/// Flushes the new items, makes the backup whole (a world import that replaced nothing keeps none) and
/// removes the journal. Items that wait in the server folder are copied into the backup first, and go once
/// it is whole and the journal is gone; a failure before then leaves them for `undo_change`.
[[nodiscard]] Result<> finish_change(const ChangeJournal& journal);

/// The record of a journal file, read with `read_record_file`'s bound; fails for one that is too large,
/// unreadable or malformed, or whose items are not plain names in the server folder (never `backups`, never
/// a hidden name, never a path).
[[nodiscard]] Result<ChangeRecord> read_journal(const Path& file);

/// Whether a journal is there for the hidden backup `hidden` of one of the server's `backups` folders, which
/// then must stay where it is: beside it, or in the server folder, where the journal of a change whose
/// moved items wait there keeps its backup's hidden name reserved.
[[nodiscard]] bool has_journal(const Path& server_folder, const Path& hidden);

/// Finishes or undoes each change that a stopped process left in the folders of the server's `backups` or
/// in the server folder itself, and tells the user with `report_start_up_notice`. A change whose moved items
/// are still aside is undone (when the undo fails, the journal and the items stay for the next start to try
/// again), unless they wait in the server folder for a backup that is whole already; a change whose backup
/// is whole, or an import that replaced no world, is finished; a journal with neither its moved items nor its
/// backup is an old record of a change that ended, and goes. A journal is acted on only when it and the
/// folder of its moved items are the server's own (`check_change_files`) and its record reads within the
/// bound and names plain items; else it is left with all it names, and the user is told. For one in the
/// server folder whose backup's folder of `backups` is not the server's own, the moved items go back, and
/// nothing in that folder is touched.
void recover_interrupted_changes(const Path& server_folder);

/// Whether `name` in the server folder is a folder of moved items (`k_moved_aside_prefix`) that no journal
/// names: a leftover, which holds no item that is not in place or whole in its backup.
[[nodiscard]] bool is_left_behind_aside(const Path& server_folder, std::string_view name);

}  // namespace emberkeep
