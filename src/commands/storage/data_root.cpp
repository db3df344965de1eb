/*
 * Finds the folder for the application's data and creates the folders below it. `servers_dir`
 * builds on `data_root` and passes its failure on.
 */
#include "commands/storage/data_root.h"

#include "commands/models/cores.h"
#include "platform/environment.h"
#include "platform/utf8_path.h"

namespace emberkeep {

Result<Path> data_root() {
  if (const Path chosen = path_from_utf8(environment_variable("EMBERKEEP_DATA_ROOT").value_or(""));
      !chosen.empty()) {
    // An absolute choice keeps an empty base, and an empty path joined with it gives the choice
    // itself; a relative one starts at the working directory.
    EK_TRY_ASSIGN(const Path base, chosen.is_absolute() ? Result<Path>() : working_directory());
    const Path root = (base / chosen).lexically_normal();
    // A trailing separator leaves an empty file name: "/srv/data/" becomes "/srv/data".
    return root.has_filename() ? root : root.parent_path();
  }
  EK_TRY_ASSIGN(const Path executable, executable_path());
  if (!executable.has_parent_path()) return fail("Emberkeep 포터블 실행 파일의 폴더를 확인할 수 없습니다.");
  return executable.parent_path();
}

Result<Path> servers_dir() {
  EK_TRY_ASSIGN(const Path root, data_root());
  Path folder = root / "servers";
  EK_TRY(create_folders(folder));
  return folder;
}

Result<> create_server_folders(const Path& server_folder, std::string_view core) {
  // The first failure ends the work, and folders made before it stay.
  for (const char* folder : {"logs", "backups/jars", "backups/mods", "backups/plugins", "backups/worlds"}) {
    EK_TRY(create_folders(server_folder / folder));
  }
  if (core_supports_mods(core)) EK_TRY(create_folders(server_folder / "mods"));
  if (core_supports_plugins(core)) EK_TRY(create_folders(server_folder / "plugins"));
  return {};
}

}  // namespace emberkeep
