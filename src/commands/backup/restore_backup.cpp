/*
 * Restores a backup in three stages: find and plan it, open a safety copy with its journal, then
 * run the planned steps. The first stage changes nothing in the server folder, so its errors are
 * returned as they are. Once the journal is written, each step moves the current item into the
 * safety copy before the new one takes its place. A failing step or a failing finish leads to
 * `undo_change`, which works from the same journal. The claim taken at the start lasts through all
 * of this, the undo included.
 */
#include "commands/backup/restore_backup.h"

#include <algorithm>
#include <array>

#include "commands/backup/backup_sets.h"
#include "commands/backup/change_journal.h"
#include "commands/backup/item_replacement.h"
#include "commands/backup/level_name.h"
#include "commands/backup/restore_plan.h"
#include "commands/models/server_change.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"
#include "platform/path_relations.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

// The order is also a precedence: an id that exists in both `mods` and `full` is found in `mods`.
constexpr std::array<std::string_view, 6> k_kind_folders{"jars",   "mods", "plugins",
                                                         "worlds", "full", "pre-restore"};

/// The folders of `backups` in the order in which a backup id is looked for: the kind folders, then the
/// others in byte order.
Result<std::vector<Path>> search_order(const Path& backups) {
  EK_TRY_ASSIGN(std::vector<Path> entries, list_folder(backups));
  // A listed folder ranks by its position, "jars" 0 to "pre-restore" 5. Others all get 6, the
  // distance to the end, so that the name in the pair decides between them.
  const auto rank = [](const Path& entry) {
    const std::string name = entry.filename().string();
    const auto found = std::ranges::find(k_kind_folders, name);
    return std::pair(found - k_kind_folders.begin(), name);
  };
  std::ranges::sort(entries, [&](const Path& left, const Path& right) { return rank(left) < rank(right); });
  return entries;
}

Result<Path> find_backup(const Path& server_folder, const std::string& backup_id) {
  // A hidden name is a backup being written, or one that a stopped process left half-written.
  if (backup_id.starts_with('.')) return fail("백업을 찾을 수 없습니다.");
  // Resolved first, because the containment test below compares it with resolved candidates.
  const Result<Path> backups = canonical_path(server_folder / "backups");
  if (!backups) return fail("백업 폴더를 찾을 수 없습니다.");
  EK_TRY_ASSIGN(const std::vector<Path> folders, search_order(*backups));
  for (const Path& folder : folders) {
    const Path candidate = folder / path_from_utf8(backup_id);
    if (!path_exists(candidate)) continue;
    EK_TRY_ASSIGN(const Path resolved, canonical_path(candidate));
    // A candidate that resolves to `backups` itself or leads out of it through a link is passed
    // over, and the search goes on in the next folder.
    if (resolved != *backups && is_at_or_below(resolved, *backups)) return resolved;
  }
  return fail("백업을 찾을 수 없습니다.");
}

/// The items that the server folder holds, in order: the safety copy's manifest.
Result<std::vector<std::string>> existing_items(const Path& server_folder,
                                                const std::vector<std::string>& items) {
  std::vector<std::string> existing;
  for (const std::string& item : items) {
    EK_TRY(safe_file_name(item, "복원 대상"));
    if (path_or_link_exists(server_folder / path_from_utf8(item))) existing.push_back(item);
  }
  return existing;
}

/// Creates the hidden safety copy with its manifest and the journal of the restore.
Result<> begin_safety_copy(ChangeJournal& journal) {
  // The manifest and the journal both record what existed before the first item moves.
  // `safety_copy_steps` reads the manifest when this copy is itself restored later.
  EK_TRY_ASSIGN(journal.record.existed, existing_items(journal.server_folder, journal.record.items));
  EK_TRY(write_json_atomic(journal.aside.partial / "restore-manifest.json", journal.record.existed));
  return write_journal(journal);
}

Result<> run_step(const ChangeJournal& journal, const RestoreStep& step) {
  const Path target = journal.server_folder / path_from_utf8(step.item);
  const Path aside = aside_path(journal, step.item);
  switch (step.action) {
    case RestoreStep::Action::ReplaceFile:
      return replace_file_from_backup(step.source, target, aside);
    case RestoreStep::Action::ReplaceFolder:
      return replace_folder_from_backup(step.source, target, aside);
    case RestoreStep::Action::Remove:
      return move_aside_if_exists(target, aside);
    // A step that was planned as impossible fails here, after the safety copy exists, and so takes
    // the same way back as a failed copy.
    case RestoreStep::Action::Fail:
      return fail(step.error);
  }
  return {};
}

// The first failing step ends the run. `finish_change` is reached only when each step has
// succeeded, so an incomplete restore is not marked as whole.
Result<> run_steps(const ChangeJournal& journal, const std::vector<RestoreStep>& steps) {
  for (const RestoreStep& step : steps) EK_TRY(run_step(journal, step));
  return finish_change(journal);
}

}  // namespace

Result<> restore_backup(AppState& state, const std::string& server_id, const std::string& backup_id) {
  // The claim must stay a named local: its destructor gives the server free again, and that may
  // happen only after the last step or the undo.
  EK_TRY_ASSIGN(const ServerChangeClaim claim,
                claim_server_for_change(state, server_id, k_running_backup_refusal, k_replacing_files));
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path server_folder = path_from_utf8(server.path);
  EK_TRY(safe_file_name(backup_id, "백업"));
  EK_TRY_ASSIGN(const Path backup, find_backup(server_folder, backup_id));
  EK_TRY_ASSIGN(const BackupKind kind, detect_backup_kind(backup));
  EK_TRY_ASSIGN(const RestorePlan plan, plan_restore(server_folder, backup, kind));
  // Checked before `prepare_change`, so that a refused name leaves the server folder as it was.
  for (const std::string& item : plan.items) EK_TRY(check_replaceable_world_name(item));

  // `existed` stays empty here; `begin_safety_copy` fills it in before the journal is written.
  Result<ChangeJournal> prepared =
      prepare_change(server_folder, {.change = "restore", .items = plan.items, .existed = {}},
                     generate_id("full-pre-restore"));
  if (!prepared) return fail("복원 전 안전 백업 폴더를 만들지 못했습니다: " + prepared.error());
  ChangeJournal& journal = *prepared;
  if (const Result<> begun = begin_safety_copy(journal); !begun) {
    // No item has been moved yet, so the preparation is dropped and there is nothing to undo.
    abandon_change(journal);
    return fail("복원 전 현재 서버 백업에 실패했습니다: " + begun.error());
  }

  if (const Result<> done = run_steps(journal, plan.steps); !done) {
    if (const Result<> undone = undo_change(journal); !undone) {
      // The items may still lie in the hidden safety copy, so the message names its `partial`
      // path, not the final one.
      return fail("백업 복원에 실패했고 자동 롤백도 완료하지 못했습니다. 복원 오류: " + done.error() +
                  "; 롤백 오류: " + undone.error() + "; 안전 백업: " + journal.aside.partial.string());
    }
    return fail("백업 복원에 실패해 복원 전 상태로 되돌렸습니다: " + done.error());
  }
  return {};
}

}  // namespace emberkeep
