#include "commands/backup/change_journal.h"

#include <algorithm>
#include <system_error>

#include "commands/models/json_reader.h"
#include "commands/models/text.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "commands/storage/recovery_records.h"
#include "commands/storage/start_up_notice.h"
#include "platform/os_error.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_journal_prefix = ".emberkeep-journal-";
constexpr std::string_view k_journal_suffix = ".json";

/// The texts that tell the user how a change of one kind ended at start-up: undone, finished, not undone.
struct RecoveryTexts {
  std::string_view undone;
  std::string_view finished;
  std::string_view not_undone;
};

RecoveryTexts recovery_texts(std::string_view change) {
  if (change == "import") {
    return {"지난 월드 가져오기가 중단되어 가져오기 전 상태로 되돌렸습니다.",
            "중단된 지난 월드 가져오기를 마쳤습니다.",
            "지난 월드 가져오기가 중단되었고 가져오기 전 상태로 되돌리지 못했습니다: "};
  }
  return {"지난 복원이 중단되어 복원 전 상태로 되돌렸습니다.", "중단된 지난 복원을 마쳤습니다.",
          "지난 복원이 중단되었고 복원 전 상태로 되돌리지 못했습니다: "};
}

/// The folder of `backups` that keeps what a change of this kind replaces.
Path backup_folder(const Path& server_folder, std::string_view change) {
  return server_folder / "backups" / (change == "import" ? "worlds" : "pre-restore");
}

/// Whether items of the server folder reach `folder`, of its `backups`, by a rename: on the same file
/// system, with no link on the way, so that the start-up finds the journal where the change wrote it.
bool renames_reach(const Path& server_folder, const Path& folder) {
  if (is_link(server_folder / "backups") || is_link(folder)) return false;
  return on_same_file_system(server_folder, folder).value_or(false);
}

/// The journal file's name for the backup `backup`.
std::string journal_name(std::string_view backup) {
  return std::string(k_journal_prefix) + std::string(backup) + std::string(k_journal_suffix);
}

/// The journal's file: ".emberkeep-journal-<backup name>.json" beside the moved items.
Path journal_file(const PartialFolder& aside) {
  return aside.partial.parent_path() / path_from_utf8(journal_name(utf8_of_path(aside.whole.filename())));
}

/// Whether the moved items wait in the server folder, to be copied into the backup.
bool moves_by_copy(const ChangeJournal& journal) {
  return journal.aside.partial.parent_path() != journal.aside.whole.parent_path();
}

/// The backup under its hidden name, where the copy of the moved items is written.
PartialFolder backup_on_its_way(const ChangeJournal& journal) {
  return partial_folder_in(journal.aside.whole.parent_path(), utf8_of_path(journal.aside.whole.filename()));
}

/// Copies the moved items into the backup, flushes them and gives the backup its whole name.
Result<> copy_into_backup(const ChangeJournal& journal) {
  const PartialFolder backup = backup_on_its_way(journal);
  EK_TRY(create_folders(backup.partial));
  EK_TRY(copy_dir_recursive(journal.aside.partial, backup.partial));
  return complete_partial_folder(backup);
}

/// The folder in the server folder where the items that the change of the backup `backup` moves wait while
/// that backup lies on another file system.
Path moved_aside_folder(const Path& server_folder, std::string_view backup) {
  return server_folder / path_from_utf8(std::string(k_moved_aside_prefix) + std::string(backup));
}

/// Fails for a record that no change of this system writes: an unknown change, or an item that is no plain
/// name in the server folder (the backups, in any case, as Windows takes names so; a hidden name such as the
/// journal's own; a path).
Result<> check_record(const ChangeRecord& record) {
  if (record.change != "restore" && record.change != "import") {
    return fail("알 수 없는 변경입니다: " + record.change);
  }
  for (const std::string& item : record.items) {
    const Result<std::string> name = safe_file_name(item, "기록의 항목");
    if (!name || *name != item || to_ascii_lower(item) == "backups" || item.starts_with(".")) {
      return fail("기록의 항목 이름이 안전하지 않습니다: " + item);
    }
  }
  return {};
}

/// Removes the journal of a change that is over, and tells how it ended.
void remove_ended_journal(const Path& server_folder, const Path& file, std::string_view told) {
  if (const Result<> removed = remove_file(file); !removed) {
    report_start_up_notice(server_folder, "끝난 변경의 기록을 지우지 못했습니다: " + removed.error() + " (" +
                                              utf8_of_path(file) + ")");
    return;
  }
  report_start_up_notice(server_folder, told);
}

/// Where a journal lies: beside its backup's hidden name in a folder of `backups`, or in the server folder
/// beside the items that wait there for a backup on another disk.
enum class JournalPlace { AmongBackups, InServerFolder };

/// The change that the journal `file`, for the backup `backup`, tells of, once its record is read and
/// trusted. In the server folder the record's change tells which folder of `backups` keeps the backup; where
/// that folder is not the server's own, neither its backup's reserved hidden name there is removed nor a
/// backup there lets the moved items go. Their undo stays safe: the items that a change brings in are copies
/// of a backup or of a folder outside.
Result<ChangeJournal> trusted_change(const Path& server_folder, const Path& file, JournalPlace place,
                                     std::string_view backup) {
  const Path hidden = place == JournalPlace::InServerFolder
                          ? moved_aside_folder(server_folder, backup)
                          : partial_folder_in(file.parent_path(), backup).partial;
  EK_TRY(check_change_files(server_folder, file, hidden));
  EK_TRY_ASSIGN(ChangeRecord record, read_journal(file));
  if (place == JournalPlace::AmongBackups) {
    return ChangeJournal{.server_folder = server_folder,
                         .aside = partial_folder_in(file.parent_path(), backup),
                         .record = std::move(record)};
  }
  const Path folder = backup_folder(server_folder, record.change);
  const bool own =
      check_own_entry(server_folder, folder, EntryType::Folder, true, BackupsFolder::AnyDisk).has_value();
  return ChangeJournal{.server_folder = server_folder,
                       .aside = {.partial = hidden, .whole = folder / path_from_utf8(backup)},
                       .record = std::move(record),
                       .backup_folder_own = own};
}

/// Whether the journal `file`, for the backup `backup`, that lies at `place` is that of a world import, as
/// far as one that is not trusted tells: by its backup's name or its folder of `backups`, else by its record
/// when that reads.
bool tells_of_import(const Path& file, JournalPlace place, std::string_view backup) {
  if (backup.starts_with("import-") ||
      (place == JournalPlace::AmongBackups && file.parent_path().filename() == "worlds")) {
    return true;
  }
  const Result<std::string> text = read_record_file(file);
  const Result<ChangeRecord> record =
      text ? read_json_text<ChangeRecord>(*text) : Result<ChangeRecord>(fail(text.error()));
  return record && record->change == "import";
}

/// Puts right the change whose journal `file`, for the backup `backup`, a stopped process left at `place`,
/// and tells the user with `report_start_up_notice`. A change whose moved items are still aside is undone
/// (when the undo fails, the journal and the items stay for the next start to try again), unless they wait
/// in the server folder for a backup that is whole already: that change, as one whose items are all in
/// place and whose backup is whole (or an import that replaced no world), is finished. A journal with
/// neither its moved items nor its backup is an old record of a change that ended, and goes. A journal that
/// is not the server's own or cannot be read is left as it is with all that it names.
void recover_change(const Path& server_folder, const Path& file, JournalPlace place,
                    std::string_view backup) {
  const Result<ChangeJournal> found = trusted_change(server_folder, file, place, backup);
  if (!found) {
    report_start_up_notice(server_folder,
                           std::string(tells_of_import(file, place, backup)
                                           ? "월드 가져오기 기록을 믿을 수 없어 그대로 두었습니다: "
                                           : "복원 기록을 믿을 수 없어 그대로 두었습니다: ") +
                               utf8_of_path(file) + " (" + found.error() + ")");
    return;
  }
  const ChangeJournal& journal = *found;
  const RecoveryTexts texts = recovery_texts(journal.record.change);
  const bool backup_whole = journal.backup_folder_own && path_or_link_exists(journal.aside.whole);
  // The backup is whole only once every item is in place; moved by copy, the items stay in the server folder
  // until the backup is.
  if (path_or_link_exists(journal.aside.partial) && !(moves_by_copy(journal) && backup_whole)) {
    if (const Result<> undone = undo_change(journal); !undone) {
      report_start_up_notice(server_folder, std::string(texts.not_undone) + undone.error() + " (" +
                                                utf8_of_path(journal.aside.partial) + ")");
      return;
    }
    report_start_up_notice(server_folder, texts.undone);
    return;
  }
  // An import that replaced no world keeps no backup.
  if (backup_whole || (journal.record.change == "import" && journal.record.existed.empty())) {
    remove_ended_journal(server_folder, file, texts.finished);
    return;
  }
  remove_ended_journal(server_folder, file, "끝난 변경의 오래된 기록을 지웠습니다: " + utf8_of_path(file));
}

/// `recover_change` of each journal in `folder`, where a journal lies at `place`.
void recover_changes_in(const Path& server_folder, const Path& folder, JournalPlace place) {
  for (const Path& file : list_folder(folder).value_or(std::vector<Path>())) {
    const std::string name = utf8_of_path(file.filename());
    if (!name.starts_with(k_journal_prefix)) continue;
    if (!name.ends_with(k_journal_suffix) ||
        name.size() == k_journal_prefix.size() + k_journal_suffix.size()) {
      // A journal that was never written whole: its change had not begun.
      if (check_change_files(server_folder, file, {})) std::ignore = remove_file(file);
      continue;
    }
    const std::string backup =
        name.substr(k_journal_prefix.size(), name.size() - k_journal_prefix.size() - k_journal_suffix.size());
    recover_change(server_folder, file, place, backup);
  }
}

}  // namespace

Result<ChangeJournal> prepare_change(const Path& server_folder, ChangeRecord record, std::string_view name) {
  const Path folder = backup_folder(server_folder, record.change);
  EK_TRY_ASSIGN(PartialFolder aside, create_partial_folder(folder, name));
  if (!renames_reach(server_folder, folder)) {
    // The backup's hidden name stays taken, for the copy at the end.
    const Path backup = aside.partial;
    aside.partial = moved_aside_folder(server_folder, utf8_of_path(aside.whole.filename()));
    const Result<bool> created = create_folder_if_new(aside.partial);
    if (!created || !*created) {
      std::ignore = remove_tree(backup);
      return fail(created ? os_error_text(std::make_error_code(std::errc::file_exists)) : created.error());
    }
  }
  return ChangeJournal{.server_folder = server_folder, .aside = aside, .record = std::move(record)};
}

Result<ChangeRecord> read_journal(const Path& file) {
  EK_TRY_ASSIGN(const std::string text, read_record_file(file));
  EK_TRY_ASSIGN(ChangeRecord record, read_json_text<ChangeRecord>(text));
  EK_TRY(check_record(record));
  return record;
}

bool has_journal(const Path& server_folder, const Path& hidden) {
  const std::string name = utf8_of_path(hidden.filename());
  if (!name.starts_with(k_partial_backup_prefix)) return false;
  const std::string journal = journal_name(name.substr(k_partial_backup_prefix.size()));
  // In the server folder, the journal of a change whose moved items wait there keeps the name reserved.
  return path_or_link_exists(hidden.parent_path() / path_from_utf8(journal)) ||
         path_or_link_exists(server_folder / path_from_utf8(journal));
}

Result<> write_journal(const ChangeJournal& journal) {
  const Path file = journal_file(journal.aside);
  EK_TRY(write_json_atomic(file, journal.record));
  return sync_to_disk(file.parent_path());
}

Path aside_path(const ChangeJournal& journal, const std::string& item) {
  return journal.aside.partial / path_from_utf8(item);
}

void abandon_change(const ChangeJournal& journal) {
  std::ignore = remove_file(journal_file(journal.aside));
  std::ignore = remove_tree(journal.aside.partial);
  if (moves_by_copy(journal)) std::ignore = remove_tree(backup_on_its_way(journal).partial);
}

Result<> undo_change(const ChangeJournal& journal) {
  for (const std::string& item : journal.record.items) {
    EK_TRY(safe_file_name(item, "롤백 대상"));
    const Path target = journal.server_folder / path_from_utf8(item);
    const Path aside = aside_path(journal, item);
    if (path_or_link_exists(aside)) {
      EK_TRY(remove_tree(target));
      EK_TRY(rename_path(aside, target));
    } else if (std::ranges::find(journal.record.existed, item) == journal.record.existed.end()) {
      EK_TRY(remove_tree(target));
    }
  }
  EK_TRY(sync_to_disk(journal.server_folder));
  // Without the journal, what is left of the hidden backup is a leftover that the next start removes.
  EK_TRY(remove_file(journal_file(journal.aside)));
  EK_TRY(remove_tree(journal.aside.partial));
  if (moves_by_copy(journal) && journal.backup_folder_own) {
    std::ignore = remove_tree(backup_on_its_way(journal).partial);
  }
  return {};
}

Result<> finish_change(const ChangeJournal& journal) {
  if (journal.record.change == "import" && journal.record.existed.empty()) {
    EK_TRY(sync_file_system(journal.server_folder));
    EK_TRY(remove_tree(journal.aside.partial));
    if (moves_by_copy(journal)) std::ignore = remove_tree(backup_on_its_way(journal).partial);
  } else if (moves_by_copy(journal)) {
    // The new items first, on the server's disk; the change is whole once the backup is.
    EK_TRY(sync_file_system(journal.server_folder));
    EK_TRY(copy_into_backup(journal));
  } else {
    // Flushes the new items and the backup's folder names with them.
    EK_TRY(complete_partial_folder(journal.aside));
  }
  // Done from here on: a journal that stays is found, and removed, by the next start.
  std::ignore = sync_to_disk(journal.server_folder);
  if (remove_file(journal_file(journal.aside)) && moves_by_copy(journal)) {
    // The moved items that wait in the server folder go only once the journal is gone from the disk: what a
    // stop leaves of them then is a leftover that the next start removes, never a part of them that it would
    // put back as if they were all.
    std::ignore = sync_to_disk(journal.server_folder);
    std::ignore = remove_tree(journal.aside.partial);
  }
  return {};
}

void recover_interrupted_changes(const Path& server_folder) {
  for (const Path& folder : list_folder(server_folder / "backups").value_or(std::vector<Path>())) {
    if (is_folder(folder)) recover_changes_in(server_folder, folder, JournalPlace::AmongBackups);
  }
  recover_changes_in(server_folder, server_folder, JournalPlace::InServerFolder);
}

bool is_left_behind_aside(const Path& server_folder, std::string_view name) {
  if (!name.starts_with(k_moved_aside_prefix)) return false;
  return !path_or_link_exists(server_folder /
                              path_from_utf8(journal_name(name.substr(k_moved_aside_prefix.size()))));
}

}  // namespace emberkeep
