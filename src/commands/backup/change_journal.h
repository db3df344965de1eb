#pragma once

#include <string>
#include <vector>

#include "commands/models/record.h"
#include "commands/storage/backup_folders.h"
#include "platform/files.h"
#include "platform/result.h"

// A change of top-level items of a server folder that a stopped process can never leave half done. Each
// replaced item is renamed aside into a backup that stays hidden (`PartialFolder`) until the change is whole,
// and the new item renamed into its place; nothing is deleted before that. A journal beside the backup,
// written before the first item moves, lets the next start put the moved items back or finish the change.
namespace emberkeep {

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
  /// Receives the items moved aside; whole once the change is.
  PartialFolder aside;
  ChangeRecord record;
};

/// Writes the journal, whole or not at all, and flushes it.
[[nodiscard]] Result<> write_journal(const ChangeJournal& journal);

/// Where an item of the change goes aside.
[[nodiscard]] Path aside_path(const ChangeJournal& journal, const std::string& item);

/// Drops a change before any item has moved: its journal, when written, and its hidden backup.
void abandon_change(const ChangeJournal& journal);

/// Puts the server folder back as it was before the change: each item moved aside goes back to its place, an
/// item that was not there before is removed; then the hidden backup and the journal go. Safe to repeat after
/// a stop at any point of it.
[[nodiscard]] Result<> undo_change(const ChangeJournal& journal);

/// Flushes the new items, makes the backup whole (a world import that replaced nothing keeps none) and
/// removes the journal.
[[nodiscard]] Result<> finish_change(const ChangeJournal& journal);

/// The record of a journal file, read with `read_record_file`'s bound; fails for one that is too large,
/// unreadable or malformed, or whose items are not plain names in the server folder (never `backups`, never
/// a hidden name, never a path).
[[nodiscard]] Result<ChangeRecord> read_journal(const Path& file);

/// Whether a journal is there for the hidden backup `hidden`, which then must stay where it is.
[[nodiscard]] bool has_journal(const Path& hidden);

/// Puts right the change whose journal `file` a stopped process left, `aside` being its backup, and tells
/// the user with `report_start_up_notice`: a change whose hidden backup is there is undone (when the undo
/// fails, the journal and the backup stay for the next start to try again); a journal whose backup is whole,
/// or of an import that replaced no world, is finished; one without either backup is an old record of a
/// change that ended, and goes. A journal that is not the server's own (`check_change_files`) or cannot be
/// read is left as it is with all that it names.
void recover_change(const Path& server_folder, const Path& file, const PartialFolder& aside);

/// `recover_change` of each journal that a stopped process left in the folders of the server's `backups`.
void recover_interrupted_changes(const Path& server_folder);

}  // namespace emberkeep
