#include "main/pending_commands.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/dispatch/binding.h"
#include "commands/models/anti_xray_config.h"
#include "commands/models/json.h"
#include "commands/models/requests.h"
#include "commands/models/runtime_config.h"

namespace emberkeep {
namespace {

using Text = std::string;
/// Any object, until the scheduler brings its request and filter records.
using ScheduleRecord = std::map<std::string, Json>;

/// The handler of a command with arguments of these kinds.
template <typename... Kinds>
constexpr auto pending = +[](Kinds...) -> Result<> { return fail("이 기능은 아직 준비 중입니다."); };

}  // namespace

CommandTable pending_commands() {
  return {
      // Server configuration editors
      main_command("read_runtime_config", pending<Text>, "serverId"),
      main_command("save_runtime_config", pending<Text, RuntimeConfig>, "serverId", "config"),
      main_command("read_server_properties", pending<Text>, "serverId"),
      main_command("save_server_properties", pending<Text, ServerPropertiesPayload>, "serverId", "payload"),
      main_command("read_anti_xray_config", pending<Text>, "serverId"),
      main_command("save_anti_xray_config", pending<Text, AntiXrayConfig>, "serverId", "config"),
      main_command("open_anti_xray_config", pending<Text>, "serverId"),

      // Mods, plugins and map plugins

      // Backups and worlds
      main_command("create_backup", pending<Text, Text>, "serverId", "kind"),
      main_command("list_backups", pending<Text>, "serverId"),
      main_command("restore_backup", pending<Text, Text>, "serverId", "backupId"),
      main_command("list_worlds", pending<Text>, "serverId"),
      main_command("select_world_folder", pending<>),
      main_command("import_world", pending<Text, Text>, "serverId", "sourcePath"),

      // Scheduler and tray
      main_command("list_schedules", pending<std::optional<ScheduleRecord>>, "filter"),
      main_command("create_schedule", pending<ScheduleRecord>, "request"),
      main_command("update_schedule", pending<Text, ScheduleRecord>, "scheduleId", "request"),
      main_command("delete_schedule", pending<Text>, "scheduleId"),
      main_command("set_schedule_enabled", pending<Text, bool>, "scheduleId", "enabled"),
      task_command("run_schedule_now", pending<Text>, "scheduleId"),
      main_command("list_schedule_history", pending<std::optional<ScheduleRecord>>, "filter"),
      main_command("active_schedule_count", pending<>),
      main_command("get_scheduler_summary", pending<>),
      main_command("disable_all_schedules", pending<>),
      main_command("check_schedule_conflicts", pending<ScheduleRecord, std::optional<Text>>, "request",
                   "excludeScheduleId"),
      main_command("get_close_policy", pending<>),
      main_command("hide_main_window_to_tray", pending<>),
      main_command("exit_app_completely", pending<bool>, "confirmActiveSchedules"),
  };
}

}  // namespace emberkeep
