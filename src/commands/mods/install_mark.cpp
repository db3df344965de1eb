#include "commands/mods/install_mark.h"

#include "commands/models/json_reader.h"
#include "commands/models/record.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/names.h"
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

Result<ModsSnapshot> snapshot_of_mark(const Path& server_folder, const std::string& text) {
  EK_TRY_ASSIGN(const OpenInstall open, read_json_text<OpenInstall>(text));
  EK_TRY_ASSIGN(const std::string name, safe_file_name(open.snapshot, "스냅샷 폴더"));
  const Path folder = snapshots_folder(server_folder) / path_from_utf8(name);
  if (!is_folder(folder)) return fail("설치 전 스냅샷이 없습니다: " + utf8_of_path(folder));
  return ModsSnapshot{.folder = folder, .had_mods = open.had_mods, .had_lock = open.had_lock};
}

Result<> put_back(const Path& server_folder, const std::string& text) {
  EK_TRY_ASSIGN(const ModsSnapshot snapshot, snapshot_of_mark(server_folder, text));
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
  const auto text = read_file_if_present(mark_of(server_folder));
  if (!text || !*text) return;
  if (const Result<> restored = put_back(server_folder, **text); !restored) {
    report_start_up_notice(server_folder, "중단된 추천 모드 설치를 되돌리지 못했습니다: " + restored.error());
  } else {
    report_start_up_notice(server_folder,
                           "추천 모드 설치가 도중에 중단되어 설치 전 mods 상태로 되돌렸습니다.");
  }
}

}  // namespace emberkeep
