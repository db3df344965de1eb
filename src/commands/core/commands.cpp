#include "commands/core/commands.h"

#include "commands/core/catalogue.h"
#include "commands/core/core_replacement.h"
#include "commands/core/server_creation.h"
#include "commands/core/update_check.h"
#include "commands/dispatch/binding.h"

namespace emberkeep {
namespace {

Result<CoreVersionList> list_core_versions(std::string_view core) {
  return fetch_core_versions(core);
}

}  // namespace

CommandTable core_commands() {
  return {
      task_command("list_core_versions", list_core_versions, "core"),
      task_command("create_server", create_server, "request"),
      task_command("download_core", download_core, "serverId"),
      task_command("update_core", update_core, "serverId"),
      task_command("check_core_update", check_core_update, "serverId"),
      main_command("rollback_core", rollback_core, "serverId"),
  };
}

}  // namespace emberkeep
