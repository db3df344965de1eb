#include "commands/backup/restore_backup.h"

#include <algorithm>
#include <array>

#include "commands/backup/backup_sets.h"
#include "commands/backup/item_replacement.h"
#include "commands/backup/restore_plan.h"
#include "commands/models/json_reader.h"
#include "commands/models/server_change.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"
#include "platform/path_relations.h"

namespace emberkeep {
namespace {

constexpr std::array<std::string_view, 6> k_kind_folders{"jars",   "mods", "plugins",
                                                         "worlds", "full", "pre-restore"};

/// The folders of `backups` in the order in which a backup id is looked for: the kind folders, then the
/// others in byte order.
Result<std::vector<Path>> search_order(const Path& backups) {
  EK_TRY_ASSIGN(std::vector<Path> entries, list_folder(backups));
  const auto rank = [](const Path& entry) {
    const std::string name = entry.filename().string();
    const auto found = std::ranges::find(k_kind_folders, name);
    return std::pair(found - k_kind_folders.begin(), name);
  };
  std::ranges::sort(entries, [&](const Path& left, const Path& right) { return rank(left) < rank(right); });
  return entries;
}

Result<Path> find_backup(const Path& server_folder, const std::string& backup_id) {
  const Result<Path> backups = canonical_path(server_folder / "backups");
  if (!backups) return fail("백업 폴더를 찾을 수 없습니다.");
  EK_TRY_ASSIGN(const std::vector<Path> folders, search_order(*backups));
  for (const Path& folder : folders) {
    const Path candidate = folder / backup_id;
    if (!path_exists(candidate)) continue;
    EK_TRY_ASSIGN(const Path resolved, canonical_path(candidate));
    if (resolved != *backups && is_at_or_below(resolved, *backups)) return resolved;
  }
  return fail("백업을 찾을 수 없습니다.");
}

/// Copies each item that the server folder holds into `safety`, then writes the manifest of the copied
/// names and flushes the file system.
Result<> fill_safety_copy(const Path& server_folder, const Path& safety,
                          const std::vector<std::string>& items) {
  std::vector<std::string> copied;
  for (const std::string& item : items) {
    EK_TRY(safe_file_name(item, "복원 대상"));
    const Path source = server_folder / item;
    if (is_folder(source)) {
      EK_TRY(copy_dir_recursive(source, safety / item));
    } else if (is_file(source)) {
      EK_TRY(copy_file_over(source, safety / item));
    } else {
      continue;
    }
    copied.push_back(item);
  }
  EK_TRY(write_json_atomic(safety / "restore-manifest.json", copied));
  return sync_file_system(safety);
}

Result<> run_step(const Path& server_folder, const RestoreStep& step) {
  const Path target = server_folder / step.item;
  switch (step.action) {
    case RestoreStep::Action::ReplaceFile:
      return replace_file_from_backup(step.source, target);
    case RestoreStep::Action::ReplaceFolder:
      return replace_folder_from_backup(step.source, target);
    case RestoreStep::Action::Remove:
      return remove_path_if_exists(target);
    case RestoreStep::Action::Fail:
      return fail(step.error);
  }
  return {};
}

Result<> roll_back(const Path& server_folder, const Path& safety, const std::vector<std::string>& items) {
  EK_TRY_ASSIGN(const std::string manifest_text, read_text_file(safety / "restore-manifest.json"));
  EK_TRY_ASSIGN(const std::vector<std::string> manifest,
                read_json_text<std::vector<std::string>>(manifest_text));
  for (const std::string& item : items) {
    EK_TRY(safe_file_name(item, "롤백 대상"));
    EK_TRY(remove_path_if_exists(server_folder / item));
    if (std::ranges::find(manifest, item) == manifest.end()) continue;
    const Path copy = safety / item;
    if (is_folder(copy)) {
      EK_TRY(copy_dir_recursive(copy, server_folder / item));
    } else if (is_file(copy)) {
      EK_TRY(copy_file_over(copy, server_folder / item));
    } else {
      return fail("롤백 백업 항목이 없습니다: " + item);
    }
  }
  return {};
}

}  // namespace

Result<> restore_backup(AppState& state, const std::string& server_id, const std::string& backup_id) {
  EK_TRY_ASSIGN(const ServerChangeClaim claim,
                claim_server_for_change(state, server_id, k_running_backup_refusal));
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path server_folder = server.path;
  EK_TRY(safe_file_name(backup_id, "백업"));
  EK_TRY_ASSIGN(const Path backup, find_backup(server_folder, backup_id));
  EK_TRY_ASSIGN(const BackupKind kind, detect_backup_kind(backup));
  EK_TRY_ASSIGN(const RestorePlan plan, plan_restore(server_folder, backup, kind));

  const Result<Path> safety =
      create_new_folder(server_folder / "backups" / "pre-restore", generate_id("full-pre-restore"));
  if (!safety) return fail("복원 전 안전 백업 폴더를 만들지 못했습니다: " + safety.error());
  if (const Result<> filled = fill_safety_copy(server_folder, *safety, plan.items); !filled) {
    std::ignore = remove_tree(*safety);
    return fail("복원 전 현재 서버 백업에 실패했습니다: " + filled.error());
  }

  for (const RestoreStep& step : plan.steps) {
    const Result<> done = run_step(server_folder, step);
    if (done) continue;
    if (const Result<> rolled_back = roll_back(server_folder, *safety, plan.items); !rolled_back) {
      return fail("백업 복원에 실패했고 자동 롤백도 완료하지 못했습니다. 복원 오류: " + done.error() +
                  "; 롤백 오류: " + rolled_back.error() + "; 안전 백업: " + safety->string());
    }
    return fail("백업 복원에 실패해 복원 전 상태로 되돌렸습니다: " + done.error());
  }
  return {};
}

}  // namespace emberkeep
