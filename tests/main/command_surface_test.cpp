#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <ranges>

#include "commands/models/text.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"
#include "main/all_commands.h"

namespace emberkeep::test {
namespace {

using testing::Not;
using testing::StartsWith;

/// What the page relies on: execution class, name, and the keys in reading order ("?" marks an optional one).
constexpr std::string_view k_surface[] = {
    "main start_server serverId:text",
    "main stop_server serverId:text",
    "main restart_server serverId:text",
    "main stop_all_servers",
    "main exit_app",
    "main running_server_count",
    "main list_servers",
    "main send_command serverId:text commandLine:text",
    "main delete_server serverId:text deleteFiles:flag?",
    "task read_console_log serverId:text maxLines:count?",
    "task read_latest_log_text serverId:text maxLines:count",
    "main list_server_logs serverId:text",
    "main open_server_path serverId:text target:text",
    "main list_player_overview serverId:text",
    "task get_online_players serverId:text",
    "task analyze_latest_log serverId:text",
    "task analyze_crash_report serverId:text reportPath:text",
    "task apply_diagnostic_fix serverId:text fix:text",
    "main detect_java_versions",
    "main check_port port:port",
    "main get_lan_ip",
    "task create_server request:record",
    "task download_core serverId:text",
    "task update_core serverId:text",
    "main rollback_core serverId:text",
    "task check_core_update serverId:text",
    "task list_core_versions core:text",
    "main read_runtime_config serverId:text",
    "main save_runtime_config serverId:text config:record",
    "main read_server_properties serverId:text",
    "main save_server_properties serverId:text payload:record",
    "main read_anti_xray_config serverId:text",
    "main save_anti_xray_config serverId:text config:record",
    "main open_anti_xray_config serverId:text",
    "main list_installed_mods serverId:text",
    "task install_mods serverId:text",
    "main remove_mod serverId:text fileName:text",
    "main list_plugins serverId:text",
    "main remove_plugin serverId:text fileName:text",
    "main add_plugin_file serverId:text fileName:text bytes:bytes",
    "main add_plugin_from_path serverId:text jarPath:text",
    "task install_dynmap_plugin serverId:text",
    "main read_dynmap_status serverId:text",
    "main open_dynmap_map serverId:text",
    "main create_backup serverId:text kind:text",
    "main list_backups serverId:text",
    "main restore_backup serverId:text backupId:text",
    "main list_worlds serverId:text",
    "main select_world_folder",
    "main import_world serverId:text sourcePath:text",
    "main list_schedules filter:record?",
    "main create_schedule request:record",
    "main update_schedule scheduleId:text request:record",
    "main delete_schedule scheduleId:text",
    "main set_schedule_enabled scheduleId:text enabled:flag",
    "task run_schedule_now scheduleId:text",
    "main list_schedule_history filter:record?",
    "main active_schedule_count",
    "main get_scheduler_summary",
    "main disable_all_schedules",
    "main check_schedule_conflicts request:record excludeScheduleId:text?",
    "main get_close_policy",
    "main hide_main_window_to_tray",
    "main exit_app_completely confirmActiveSchedules:flag",
    "main get_app_update_environment",
    "main begin_app_update_install",
    "main cancel_app_update_install",
    "main open_app_download_page",
    "task stop_all_servers_for_update timeoutSeconds:count?",
    "main get_storage_status",
};

struct Samples {
  std::string accepted;
  std::vector<std::string> refused;
};

/// Records have tests of their own; here they only have to be read at the right place.
const std::map<std::string_view, Samples> k_samples{
    {"text", {R"("none")", {"1"}}},
    {"flag", {"false", {R"("true")"}}},
    {"port", {"65535", {"65536", "-1"}}},
    {"count", {"4294967296", {"-5", "2.5"}}},
    {"bytes", {"[0,255]", {"[256]", R"("UEs=")"}}},
    {"record", {"{}", {"1"}}},
};

TEST(CommandSurface, HasExactlyTheAgreedCommandsWithTheirClassesAndArguments) {
  const Sandbox sandbox;
  const RecordingApp app;
  const CommandTable table = all_commands();
  EXPECT_EQ(table.size(), 70u);

  for (const std::string_view line : k_surface) {
    SCOPED_TRACE(line);
    const auto words = split(line, " ");
    const std::string name(words[1]);
    const auto row = std::ranges::find(table, name, &CommandRow::name);
    ASSERT_NE(row, table.end());
    EXPECT_EQ(row->runs, words[0] == "task" ? ExecutionClass::Task : ExecutionClass::Main);

    std::string earlier = R"({"unrelated":0)";
    for (const std::string_view argument : words | std::views::drop(2)) {
      const std::string key(split(argument, ":")[0]);
      const Samples& samples = k_samples.at(trim_characters(split(argument, ":")[1], "?"));
      const auto names_key = StartsWith("invalid args `" + key + "` for command `" + name + "`: ");

      const std::string when_absent = error_of(app.call(table, name, earlier + "}"));
      if (argument.ends_with('?')) {
        EXPECT_THAT(when_absent, Not(StartsWith("invalid args")));
      } else {
        EXPECT_THAT(when_absent, names_key);
      }
      earlier += ",\"" + key + "\":";
      for (const std::string& value : samples.refused) {
        EXPECT_THAT(error_of(app.call(table, name, earlier + value + "}")), names_key) << value;
      }
      if (samples.accepted == "{}") break;
      earlier += samples.accepted;
    }
  }
}

}  // namespace
}  // namespace emberkeep::test
