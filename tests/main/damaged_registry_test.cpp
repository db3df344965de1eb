/*
 * Runs the real executable on a data root whose server registry is damaged. Commands that need the
 * registry must give one fixed answer, the others must still succeed, and the damaged file must
 * stay as it is.
 */
#include <gmock/gmock.h>

#include "commands/storage/registry.h"
#include "fixtures/executable/headless_app.h"
#include "fixtures/support/damaged_registry.h"

namespace emberkeep::test {
namespace {

TEST(DamagedRegistry, CommandsOfTheServersNameThePlaceAndTheOthersKeepAnswering) {
  const Sandbox sandbox;
  must(load_servers());
  // The damage is in place before the app starts, so no good copy of the registry can have been
  // read by it earlier.
  sandbox.write("servers/servers.json", k_damaged_registry);
  HeadlessApp app(sandbox);

  const std::pair<const char*, const char*> registry_commands[] = {
      {"list_servers", "{}"},
      {"start_server", R"({"serverId":"alpha"})"},
      {"stop_server", R"({"serverId":"alpha"})"},
      {"read_runtime_config", R"({"serverId":"gamma"})"},
      {"save_server_properties", R"({"serverId":"alpha","payload":{"properties":{"motd":"x"}}})"},
      {"delete_server", R"({"serverId":"gamma","deleteFiles":false})"},
  };
  for (const auto& [command, arguments] : registry_commands) {
    EXPECT_EQ(error_of(app.client.call(command, arguments)), k_damaged_registry_answer) << command;
  }

  const std::pair<const char*, const char*> other_commands[] = {
      {"detect_java_versions", "{}"},
      {"check_port", R"({"port":25565})"},
      {"list_schedules", "{}"},
      {"get_scheduler_summary", "{}"},
      {"list_schedule_history", "{}"},
      {"get_close_policy", "{}"},
      {"running_server_count", "{}"},
      {"get_storage_status", "{}"},
      {"get_app_update_environment", "{}"},
  };
  for (const auto& [command, arguments] : other_commands) {
    EXPECT_TRUE(app.client.call(command, arguments)) << command;
  }
  EXPECT_TRUE(app.client.call_facility("app/version"));
  // The calls above include a save and a deletion. Had either written a fresh registry, the text
  // from which the servers could still be recovered would be lost.
  EXPECT_EQ(sandbox.read("servers/servers.json"), k_damaged_registry);
}

}  // namespace
}  // namespace emberkeep::test
