/*
 * Runs the mod install so that a failed one can be undone. The order carries this: copy the mods
 * folder and the lock file into a backup folder, open the install mark, install, close the mark;
 * on failure the copies are put back, and only then is the mark closed. A run cut off in between
 * leaves its mark behind, which tells the next start of the application that the snapshot has to
 * be put back.
 */
#include "commands/mods/mods_transaction.h"

#include "commands/models/server_change.h"
#include "commands/mods/install_mark.h"
#include "commands/mods/mod_installer.h"
#include "commands/storage/backup_folders.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// `result` with `text` and ": " before its error.
Result<> explained(Result<> result, const std::string& text) {
  if (!result) return fail(text + ": " + result.error());
  return {};
}

// A link counts by itself, whatever path_exists says of it, so one left at mods or at the lock
// file's place is cleared too.
bool is_there(const Path& path) {
  return path_exists(path) || is_link(path);
}

}  // namespace

Result<> put_back_mods_snapshot(const Path& server_folder, const ModsSnapshot& snapshot) {
  const Path mods = server_folder / "mods";
  const Path lock = server_folder / k_modpack_lock_file;
  // The folder is cleared even when the snapshot holds none: a server that had no mods folder
  // before the install ends without one again.
  if (is_there(mods)) EK_TRY(explained(remove_tree(mods), "실패한 mods 폴더 정리에 실패했습니다"));
  if (snapshot.had_mods) {
    EK_TRY(
        explained(copy_dir_recursive(snapshot.folder / "mods", mods), "기존 mods 폴더 복원에 실패했습니다"));
  }
  if (is_there(lock)) EK_TRY(explained(remove_file(lock), "실패한 모드 잠금 파일 정리에 실패했습니다"));
  if (snapshot.had_lock) {
    EK_TRY(explained(copy_file_over(snapshot.folder / k_modpack_lock_file, lock),
                     "기존 모드 잠금 파일 복원에 실패했습니다"));
  }
  return {};
}

Result<ModsSnapshot> snapshot_mods(const Path& server_folder) {
  ModsSnapshot snapshot;
  // Handed to make_backup_folder, which supplies the folder to fill. Each flag is set only after
  // its copy succeeded, so it never promises a copy that is missing.
  const auto fill = [&](const Path& folder) -> Result<> {
    const Path mods = server_folder / "mods";
    if (is_folder(mods)) {
      EK_TRY(explained(copy_dir_recursive(mods, folder / "mods"), "기존 mods 폴더 백업에 실패했습니다"));
      snapshot.had_mods = true;
    }
    const Path lock = server_folder / k_modpack_lock_file;
    if (is_file(lock)) {
      EK_TRY(explained(copy_file_over(lock, folder / k_modpack_lock_file),
                       "기존 모드 잠금 파일 백업에 실패했습니다"));
      snapshot.had_lock = true;
    }
    return {};
  };
  EK_TRY_ASSIGN(snapshot.folder, make_backup_folder(server_folder / "backups" / "mods",
                                                    generate_id("mods") + "-install-transaction", fill));
  return snapshot;
}

namespace {

std::string rollback_text(const std::string& install_error, const Result<>& restored) {
  if (!restored) {
    return "추천 모드 설치 실패 후 자동 원복에도 실패했습니다: " + install_error + " / " + restored.error();
  }
  return "추천 모드 설치에 실패해 설치 전 mods 상태로 자동 원복했습니다: " + install_error;
}

}  // namespace

std::string restore_mods_snapshot(const Path& server_folder, const ModsSnapshot& snapshot,
                                  const std::string& install_error) {
  return rollback_text(install_error, put_back_mods_snapshot(server_folder, snapshot));
}

Result<std::vector<ModInfo>> install_recommended_mods_with_rollback(const ServerInstance& server) {
  if (server.core != "fabric") return fail("Fabric 서버에서만 기본 추천 모드 자동 설치를 지원합니다.");
  const Path folder = path_from_utf8(server.path);
  EK_TRY_ASSIGN(const ModsSnapshot snapshot, snapshot_mods(folder));
  // Opened once the snapshot is complete and before the install touches mods; a failure here
  // returns with nothing to put back.
  EK_TRY(open_install_mark(folder, snapshot));
  auto installed = install_recommended_mods(server);
  // The install is whole only once its mark is gone: a mark left behind would undo it at the next start.
  if (installed) {
    auto closed = close_install_mark(folder);
    if (closed) return installed;
    installed = fail(std::move(closed).error());
  }
  // A put-back that failed keeps its mark: the next start of the application tries it again.
  const Result<> restored = put_back_mods_snapshot(folder, snapshot);
  // The result is dropped so that the caller still gets the install's own error.
  if (restored) std::ignore = close_install_mark(folder);
  return fail(rollback_text(installed.error(), restored));
}

Result<std::vector<ModInfo>> install_mods(AppState& state, const std::string& server_id) {
  EK_TRY_ASSIGN(const auto claim,
                claim_server_for_change(state, server_id, "서버 실행 중에는 mods 폴더를 교체할 수 없습니다.",
                                        k_replacing_files));
  // Looked up under the claim, which lives until this function returns and so covers the whole
  // install.
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  return install_recommended_mods_with_rollback(server);
}

}  // namespace emberkeep
