#include "commands/backup/change_journal.h"

#include <algorithm>
#include <system_error>

#include "commands/models/json_reader.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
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

/// The journal's file: ".emberkeep-journal-<backup name>.json" beside the moved items.
Path journal_file(const PartialFolder& aside) {
  return aside.partial.parent_path() /
         path_from_utf8(std::string(k_journal_prefix) + utf8_of_path(aside.whole.filename()) +
                        std::string(k_journal_suffix));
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

/// The journal of a journal file found in backups/<folder> or in the server folder; none for another name.
std::optional<ChangeJournal> journal_at(const Path& server_folder, const Path& file) {
  const std::string name = file.filename().string();
  if (!name.starts_with(k_journal_prefix) || !name.ends_with(k_journal_suffix)) return std::nullopt;
  const std::string backup =
      name.substr(k_journal_prefix.size(), name.size() - k_journal_prefix.size() - k_journal_suffix.size());
  const Path folder = file.parent_path();
  if (folder.parent_path() != server_folder / "backups") {
    // The backup's folder follows from the change, which the journal tells (`place_backup`).
    return ChangeJournal{
        .server_folder = server_folder,
        .aside = {.partial = folder / path_from_utf8(std::string(k_moved_aside_prefix) + backup),
                  .whole = path_from_utf8(backup)},
        .record = {},
    };
  }
  return ChangeJournal{
      .server_folder = folder.parent_path().parent_path(),
      .aside = partial_folder_in(folder, backup),
      .record = {},
  };
}

/// Gives a journal found in the server folder, once read, the whole place of its backup.
void place_backup(ChangeJournal& journal) {
  if (journal.aside.whole.has_parent_path()) return;
  journal.aside.whole = backup_folder(journal.server_folder, journal.record.change) / journal.aside.whole;
}

/// Whether the change had become whole: every item is in place and the backup whole. Moved by copy, the
/// items stay in the server folder until the backup is.
bool change_is_whole(const ChangeJournal& journal) {
  if (!path_or_link_exists(journal.aside.partial)) return true;
  return moves_by_copy(journal) && path_or_link_exists(journal.aside.whole);
}

/// Where a change may have left its journal: each folder of the server's `backups`, beside the backup's
/// hidden name, and the server folder itself, beside the items that wait there for a backup on another disk.
std::vector<Path> journal_folders(const Path& server_folder) {
  std::vector<Path> folders;
  for (const Path& folder : list_folder(server_folder / "backups").value_or(std::vector<Path>())) {
    if (is_folder(folder)) folders.push_back(folder);
  }
  folders.push_back(server_folder);
  return folders;
}

Result<> recover(ChangeJournal& journal, const Path& file) {
  EK_TRY_ASSIGN(const std::string text, read_text_file(file));
  EK_TRY_ASSIGN(journal.record, read_json_text<ChangeRecord>(text));
  place_backup(journal);
  const RecoveryTexts texts = recovery_texts(journal.record.change);
  // The backup is whole only once every item is in place.
  if (change_is_whole(journal)) {
    EK_TRY(remove_file(file));
    report_start_up_notice(journal.server_folder, texts.finished);
    return {};
  }
  if (const Result<> undone = undo_change(journal); !undone) {
    report_start_up_notice(journal.server_folder, std::string(texts.not_undone) + undone.error() + " (" +
                                                      utf8_of_path(journal.aside.partial) + ")");
    return {};
  }
  report_start_up_notice(journal.server_folder, texts.undone);
  return {};
}

}  // namespace

Result<ChangeJournal> prepare_change(const Path& server_folder, ChangeRecord record, std::string_view name) {
  const Path folder = backup_folder(server_folder, record.change);
  EK_TRY_ASSIGN(PartialFolder aside, create_partial_folder(folder, name));
  if (!renames_reach(server_folder, folder)) {
    // The backup's hidden name stays taken, for the copy at the end.
    const Path backup = aside.partial;
    aside.partial = server_folder /
                    path_from_utf8(std::string(k_moved_aside_prefix) + utf8_of_path(aside.whole.filename()));
    const Result<bool> created = create_folder_if_new(aside.partial);
    if (!created || !*created) {
      std::ignore = remove_tree(backup);
      return fail(created ? os_error_text(std::make_error_code(std::errc::file_exists)) : created.error());
    }
  }
  return ChangeJournal{.server_folder = server_folder, .aside = aside, .record = std::move(record)};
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
  if (moves_by_copy(journal)) std::ignore = remove_tree(backup_on_its_way(journal).partial);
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
    std::ignore = remove_tree(journal.aside.partial);
  } else {
    // Flushes the new items and the backup's folder names with them.
    EK_TRY(complete_partial_folder(journal.aside));
  }
  // Done from here on: a journal that stays is found, and removed, by the next start.
  std::ignore = sync_to_disk(journal.server_folder);
  std::ignore = remove_file(journal_file(journal.aside));
  return {};
}

void recover_interrupted_changes(const Path& server_folder) {
  for (const Path& folder : journal_folders(server_folder)) {
    for (const Path& file : list_folder(folder).value_or(std::vector<Path>())) {
      std::optional<ChangeJournal> journal = journal_at(server_folder, file);
      if (!journal) {
        // A journal that was never written whole: its change had not begun.
        if (file.filename().string().starts_with(k_journal_prefix)) std::ignore = remove_file(file);
        continue;
      }
      if (const Result<> recovered = recover(*journal, file); !recovered) {
        report_start_up_notice(server_folder, "중단된 지난 변경의 기록을 읽지 못했습니다: " +
                                                  recovered.error() + " (" + utf8_of_path(file) + ")");
      }
    }
  }
}

bool is_left_behind_aside(const Path& server_folder, std::string_view name) {
  if (!name.starts_with(k_moved_aside_prefix)) return false;
  const std::string journal = std::string(k_journal_prefix) +
                              std::string(name.substr(k_moved_aside_prefix.size())) +
                              std::string(k_journal_suffix);
  return !path_or_link_exists(server_folder / path_from_utf8(journal));
}

}  // namespace emberkeep
