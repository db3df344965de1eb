#include "main/pending_commands.h"

#include <cstdint>
#include <string>
#include <vector>

#include "commands/dispatch/binding.h"
#include "commands/models/json.h"

namespace emberkeep {
namespace {

using Text = std::string;

/// The handler of a command with arguments of these kinds.
template <typename... Kinds>
constexpr auto pending = +[](Kinds...) -> Result<> { return fail("이 기능은 아직 준비 중입니다."); };

}  // namespace

CommandTable pending_commands() {
  return {
      // Mods, plugins and map plugins
      task_command("install_dynmap_plugin", pending<Text>, "serverId"),
      main_command("read_dynmap_status", pending<Text>, "serverId"),
      main_command("open_dynmap_map", pending<Text>, "serverId"),

      // Backups and worlds
      main_command("create_backup", pending<Text, Text>, "serverId", "kind"),
      main_command("list_backups", pending<Text>, "serverId"),
      main_command("restore_backup", pending<Text, Text>, "serverId", "backupId"),
      main_command("list_worlds", pending<Text>, "serverId"),
      main_command("select_world_folder", pending<>),
      main_command("import_world", pending<Text, Text>, "serverId", "sourcePath"),

      // Scheduler and tray
      task_command("run_schedule_now", pending<Text>, "scheduleId"),
  };
}

}  // namespace emberkeep
