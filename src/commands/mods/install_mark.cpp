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

/// A mark read: what it holds and the snapshot folder that it names, or why that name is refused (an unsafe
/// name is refused as the snapshot is put back).
struct Mark {
  OpenInstall open;
  Result<Path> snapshot;
};

/// The mark, when it and the snapshot that it names are the server's own (`check_own_entry`); the backups,
/// where the snapshot lies, may be kept on another disk.
Result<Mark> read_mark(const Path& server_folder) {
  EK_TRY_ASSIGN(const std::string text, read_record_file(mark_of(server_folder)));
  EK_TRY_ASSIGN(OpenInstall open, read_json_text<OpenInstall>(text));
  const Result<std::string> name = safe_file_name(open.snapshot, "스냅샷 폴더");
  Result<Path> snapshot = name ? Result<Path>(snapshots_folder(server_folder) / path_from_utf8(*name))
                               : Result<Path>(fail(name.error()));
  EK_TRY(check_own_entry(server_folder, mark_of(server_folder), EntryType::File));
  if (snapshot) {
    EK_TRY(check_own_entry(server_folder, *snapshot, EntryType::Folder, true, BackupsFolder::AnyDisk));
  }
  return Mark{.open = std::move(open), .snapshot = std::move(snapshot)};
}

Result<> put_back(const Path& server_folder, const Mark& mark) {
  EK_TRY_ASSIGN(const Path folder, mark.snapshot);
  if (!is_folder(folder)) return fail("설치 전 스냅샷이 없습니다: " + utf8_of_path(folder));
  EK_TRY(put_back_mods_snapshot(
      server_folder,
      ModsSnapshot{.folder = folder, .had_mods = mark.open.had_mods, .had_lock = mark.open.had_lock}));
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
  const Result<Mark> mark = read_mark(server_folder);
  if (!mark) {
    report_start_up_notice(server_folder, "추천 모드 설치 기록을 믿을 수 없어 그대로 두었습니다: " +
                                              utf8_of_path(mark_of(server_folder)) + " (" + mark.error() +
                                              ")");
    return;
  }
  if (const Result<> restored = put_back(server_folder, *mark); !restored) {
    report_start_up_notice(server_folder, "중단된 추천 모드 설치를 되돌리지 못했습니다: " + restored.error());
  } else {
    report_start_up_notice(server_folder,
                           "추천 모드 설치가 도중에 중단되어 설치 전 mods 상태로 되돌렸습니다.");
  }
}

}  // namespace emberkeep
