#include "commands/backup/change_journal.h"

#include <algorithm>

#include "commands/models/json_reader.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "commands/storage/recovery_records.h"
#include "commands/storage/start_up_notice.h"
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

/// The journal's file: ".emberkeep-journal-<backup name>.json" beside the backup.
Path journal_file(const PartialFolder& aside) {
  return aside.whole.parent_path() /
         path_from_utf8(std::string(k_journal_prefix) + aside.whole.filename().string() +
                        std::string(k_journal_suffix));
}

/// Fails for a record that no change of this system writes: an unknown change, or an item that is no plain
/// name in the server folder (the backups, a hidden name such as the journal's own, a path).
Result<> check_record(const ChangeRecord& record) {
  if (record.change != "restore" && record.change != "import") {
    return fail("알 수 없는 변경입니다: " + record.change);
  }
  for (const std::string& item : record.items) {
    const Result<std::string> name = safe_file_name(item, "기록의 항목");
    if (!name || *name != item || item == "backups" || item.starts_with(".")) {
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

}  // namespace

Result<ChangeRecord> read_journal(const Path& file) {
  EK_TRY_ASSIGN(const std::string text, read_record_file(file));
  EK_TRY_ASSIGN(ChangeRecord record, read_json_text<ChangeRecord>(text));
  EK_TRY(check_record(record));
  return record;
}

bool has_journal(const Path& hidden) {
  const std::string name = hidden.filename().string();
  if (!name.starts_with(k_partial_backup_prefix)) return false;
  return path_or_link_exists(
      journal_file(partial_folder_in(hidden.parent_path(), name.substr(k_partial_backup_prefix.size()))));
}

void recover_change(const Path& server_folder, const Path& file, const PartialFolder& aside) {
  const Result<> trusted = check_change_files(server_folder, file, aside.partial);
  Result<ChangeRecord> record = trusted ? read_journal(file) : Result<ChangeRecord>(fail(trusted.error()));
  if (!record) {
    report_start_up_notice(server_folder, "복원 기록을 믿을 수 없어 그대로 두었습니다: " +
                                              utf8_of_path(file) + " (" + record.error() + ")");
    return;
  }
  const ChangeJournal journal{.server_folder = server_folder, .aside = aside, .record = std::move(*record)};
  const RecoveryTexts texts = recovery_texts(journal.record.change);
  // The backup is whole only once every item is in place.
  if (path_or_link_exists(aside.partial)) {
    if (const Result<> undone = undo_change(journal); !undone) {
      report_start_up_notice(server_folder, std::string(texts.not_undone) + undone.error() + " (" +
                                                utf8_of_path(aside.partial) + ")");
      return;
    }
    report_start_up_notice(server_folder, texts.undone);
    return;
  }
  // An import that replaced no world keeps no backup.
  if (path_or_link_exists(aside.whole) ||
      (journal.record.change == "import" && journal.record.existed.empty())) {
    remove_ended_journal(server_folder, file, texts.finished);
    return;
  }
  remove_ended_journal(server_folder, file, "끝난 변경의 오래된 기록을 지웠습니다: " + utf8_of_path(file));
}

Result<> write_journal(const ChangeJournal& journal) {
  EK_TRY(write_json_atomic(journal_file(journal.aside), journal.record));
  return sync_to_disk(journal.aside.whole.parent_path());
}

Path aside_path(const ChangeJournal& journal, const std::string& item) {
  return journal.aside.partial / path_from_utf8(item);
}

void abandon_change(const ChangeJournal& journal) {
  std::ignore = remove_file(journal_file(journal.aside));
  std::ignore = remove_tree(journal.aside.partial);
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
  return remove_tree(journal.aside.partial);
}

Result<> finish_change(const ChangeJournal& journal) {
  if (journal.record.change == "import" && journal.record.existed.empty()) {
    EK_TRY(sync_file_system(journal.server_folder));
    EK_TRY(remove_tree(journal.aside.partial));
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
  for (const Path& folder : list_folder(server_folder / "backups").value_or(std::vector<Path>())) {
    if (!is_folder(folder)) continue;
    for (const Path& file : list_folder(folder).value_or(std::vector<Path>())) {
      const std::string name = file.filename().string();
      if (!name.starts_with(k_journal_prefix)) continue;
      if (!name.ends_with(k_journal_suffix) ||
          name.size() == k_journal_prefix.size() + k_journal_suffix.size()) {
        // A journal that was never written whole: its change had not begun.
        if (check_change_files(server_folder, file, {})) std::ignore = remove_file(file);
        continue;
      }
      const std::string backup = name.substr(k_journal_prefix.size(),
                                             name.size() - k_journal_prefix.size() - k_journal_suffix.size());
      recover_change(server_folder, file, partial_folder_in(folder, backup));
    }
  }
}

}  // namespace emberkeep
