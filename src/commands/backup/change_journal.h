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

/// Finishes or undoes each change that a stopped process left in the server's `backups` folder, and tells
/// the user with `report_start_up_notice`.
void recover_interrupted_changes(const Path& server_folder);

}  // namespace emberkeep
