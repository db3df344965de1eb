#include "commands/mods/install_mark.h"

#include "commands/models/json_reader.h"
#include "commands/models/record.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/names.h"
#include "commands/storage/recovery_records.h"
#include "commands/storage/start_up_notice.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// What the mark holds: the snapshot's folder in `backups/mods`, by name, and what it copied.
struct OpenInstall {
  std::string snapshot;
  bool had_mods = false;
  bool had_lock = false;

  EK_RECORD(OpenInstall, snapshot, had_mods, had_lock);
};

Path snapshots_folder(const Path& server_folder) {
  return server_folder / "backups" / "mods";
}

Path mark_of(const Path& server_folder) {
  return server_folder / k_install_mark_file;
}

/// The mark's record, when it and the snapshot that it names are the server's own (`check_change_files`).
Result<OpenInstall> read_mark(const Path& server_folder) {
  EK_TRY_ASSIGN(const std::string text, read_record_file(mark_of(server_folder)));
  EK_TRY_ASSIGN(OpenInstall open, read_json_text<OpenInstall>(text));
  // An unsafe name is refused as the snapshot is put back.
  const Result<std::string> name = safe_file_name(open.snapshot, "스냅샷 폴더");
  const Path snapshot = name ? snapshots_folder(server_folder) / path_from_utf8(*name) : Path();
  EK_TRY(check_change_files(server_folder, mark_of(server_folder), snapshot));
  return open;
}

Result<ModsSnapshot> snapshot_of_mark(const Path& server_folder, const OpenInstall& open) {
  EK_TRY_ASSIGN(const std::string name, safe_file_name(open.snapshot, "스냅샷 폴더"));
  const Path folder = snapshots_folder(server_folder) / path_from_utf8(name);
  if (!is_folder(folder)) return fail("설치 전 스냅샷이 없습니다: " + utf8_of_path(folder));
  return ModsSnapshot{.folder = folder, .had_mods = open.had_mods, .had_lock = open.had_lock};
}

Result<> put_back(const Path& server_folder, const OpenInstall& open) {
  EK_TRY_ASSIGN(const ModsSnapshot snapshot, snapshot_of_mark(server_folder, open));
  EK_TRY(put_back_mods_snapshot(server_folder, snapshot));
  return close_install_mark(server_folder);
}

}  // namespace

Result<> open_install_mark(const Path& server_folder, const ModsSnapshot& snapshot) {
  return write_json_atomic(mark_of(server_folder),
                           OpenInstall{.snapshot = utf8_of_path(snapshot.folder.filename()),
                                       .had_mods = snapshot.had_mods,
                                       .had_lock = snapshot.had_lock});
}

Result<> close_install_mark(const Path& server_folder) {
  EK_TRY(remove_file(mark_of(server_folder)));
  std::ignore = sync_to_disk(server_folder / ".");
  return {};
}

void recover_interrupted_mods_install(const Path& server_folder) {
  // A temporary without its mark was cut short before the install changed anything.
  std::ignore = remove_file(Path(mark_of(server_folder)) += ".tmp");
  if (!path_or_link_exists(mark_of(server_folder))) return;
  const Result<OpenInstall> open = read_mark(server_folder);
  if (!open) {
    report_start_up_notice(server_folder, "추천 모드 설치 기록을 믿을 수 없어 그대로 두었습니다: " +
                                              utf8_of_path(mark_of(server_folder)) + " (" + open.error() +
                                              ")");
    return;
  }
  if (const Result<> restored = put_back(server_folder, *open); !restored) {
    report_start_up_notice(server_folder, "중단된 추천 모드 설치를 되돌리지 못했습니다: " + restored.error());
  } else {
    report_start_up_notice(server_folder,
                           "추천 모드 설치가 도중에 중단되어 설치 전 mods 상태로 되돌렸습니다.");
  }
}

}  // namespace emberkeep
