#include <gmock/gmock.h>

#include "commands/models/json_reader.h"
#include "fixtures/executable/headless_app.h"
#include "fixtures/fake_server/fake_server.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

/// The real executable, driven over its bridge as the page drives it.
TEST(ServerLife, IsCreatedRunUpdatedAndRolledBack) {
  const Sandbox sandbox;
  ServiceFixture services;
  const std::string first_jar = sandbox.read(fake_server_jar());
  const std::string second_jar = jar_with_comment(first_jar, "second build");
  services.serve_catalogue(first_jar);
  HeadlessApp app(sandbox);

  const auto server =
      must(read_json_text<ServerInstance>(must(app.client.call("create_server", R"({"request": {
      "name": "우리 서버", "core": "paper", "minecraftVersion": "1.19.4", "ramMb": 64, "port": 25565,
      "eulaAccepted": true, "installRecommendedMods": false}})"))));
  const auto call = [&](const std::string& command, const std::string& more_arguments = "") {
    return app.client.call(command, R"({"serverId": ")" + server.id + '"' + more_arguments + "}");
  };
  const auto installed_jar = [&] { return sandbox.read(Path(server.path) / "server.jar"); };
  const auto run_once = [&] {
    EXPECT_THAT(must(call("start_server")), HasSubstr(R"("status":"running")"));
    ASSERT_TRUE(wait_for_console(server, "Done ("));
    must(call("send_command", R"(, "commandLine": "list")"));
    EXPECT_TRUE(wait_for_console(server, "There are 0 of a max of 20 players online"));
    EXPECT_EQ(error_of(call("update_core")), "서버 실행 중에는 server.jar를 교체할 수 없습니다.");
    EXPECT_THAT(must(call("stop_server")), HasSubstr(R"("status":"stopped")"));
    EXPECT_EQ(received_input(server), "list\nstop\n");
  };

  EXPECT_TRUE(installed_jar() == first_jar);
  run_once();

  services.publish_newer_build(second_jar);
  EXPECT_EQ(must(call("check_core_update")),
            R"({"available":true,"current":"100","latest":"101","message":"새 빌드가 있습니다: 101"})");
  EXPECT_EQ(must(call("update_core")), "true");
  EXPECT_TRUE(installed_jar() == second_jar);
  run_once();

  EXPECT_EQ(must(call("rollback_core")), "true");
  EXPECT_TRUE(installed_jar() == first_jar);
  run_once();
}

}  // namespace
}  // namespace emberkeep::test
