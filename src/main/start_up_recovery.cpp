/*
 * Runs the backup recovery and then the mods-install recovery on the folder of each registered
 * server, one server after another.
 */
#include "main/start_up_recovery.h"

#include "commands/backup/start_up_recovery.h"
#include "commands/mods/install_mark.h"
#include "commands/storage/registry.h"
#include "platform/utf8_path.h"

namespace emberkeep {

void recover_interrupted_changes() {
  const Result<std::vector<ServerInstance>> servers = load_servers();
  // A server list that cannot be loaded ends the recovery without an error, so the start goes on.
  if (!servers) return;
  for (const ServerInstance& server : *servers) {
    const Path folder = path_from_utf8(server.path);
    recover_backups_at_start_up(folder);
    recover_interrupted_mods_install(folder);
  }
}

}  // namespace emberkeep
