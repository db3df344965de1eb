#include <gmock/gmock.h>

#include "commands/models/json.h"
#include "commands/models/json_reader.h"
#include "fixtures/executable/headless_app.h"
#include "fixtures/fake_server/fake_server.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

std::string fabric_request(const std::string& name) {
  return R"({"request": {"name": ")" + name +
         R"(", "core": "fabric", "minecraftVersion": "1.19.4", "ramMb": 64,
      "port": 25565, "eulaAccepted": true, "installRecommendedMods": true}})";
}

/// The real executable creates a Fabric server with the recommended mods, and guards its mods and plugins
/// while it runs.
TEST(ModdedServer, IsCreatedWithTheRecommendedModsOrNotAtAll) {
  const Sandbox sandbox;
  ServiceFixture services;
  services.serve_catalogue(sandbox.read(fake_server_jar()));
  HeadlessApp app(sandbox);

  const auto server = must(
      read_json_text<ServerInstance>(must(app.client.call("create_server", fabric_request("모드 서버")))));
  const auto call = [&](const std::string& command, const std::string& more_arguments = "") {
    return app.client.call(command, R"({"serverId": ")" + server.id + '"' + more_arguments + "}");
  };
  const auto mods = must(read_json_text<std::vector<Json>>(must(call("list_installed_mods"))));
  ASSERT_EQ(mods.size(), 8u);
  EXPECT_EQ(mods[0].dump(),
            R"({"name":"fabric-api 1.0","projectId":"P7dR8mSH","version":"1.0+fapi-v1",)"
            R"("fileName":"fabric-api-1.0.jar","side":"client_and_server","required":false})");

  // While it runs, nothing of its mods and plugins changes, and no safety copy is made.
  EXPECT_THAT(must(call("start_server")), HasSubstr(R"("status":"running")"));
  ASSERT_TRUE(wait_for_console(server));
  const std::string jar_bytes = "[80,75,5,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
  const std::pair<std::string, std::string> refusals[] = {
      {"install_mods", "서버 실행 중에는 mods 폴더를 교체할 수 없습니다."},
      {"remove_mod", "서버 실행 중에는 모드를 삭제할 수 없습니다."},
      {"add_plugin_file", "서버 실행 중에는 플러그인을 추가하거나 교체할 수 없습니다."},
      {"add_plugin_from_path", "서버 실행 중에는 플러그인을 추가하거나 교체할 수 없습니다."},
      {"remove_plugin", "서버 실행 중에는 플러그인을 삭제할 수 없습니다."},
  };
  for (const auto& [command, refusal] : refusals) {
    EXPECT_EQ(error_of(call(command,
                            R"(, "fileName": "spark-1.0.jar", "jarPath": "/x.jar", "bytes": )" + jar_bytes)),
              refusal)
        << command;
  }
  EXPECT_THAT(must(call("stop_server")), HasSubstr(R"("status":"stopped")"));
  const Path backups = Path(server.path) / "backups";
  EXPECT_THAT(must(list_folder(backups / "plugins")), testing::IsEmpty());
  EXPECT_THAT(must(list_folder(backups / "mods")), testing::SizeIs(1)) << "only the install's snapshot";

  // A mod that fails its check takes the whole new server with it. (The version lists are cached now, so the
  // file itself changes.)
  services.route("/data/gvQqBUqZ/versions/lithium-v1/lithium-1.0.jar",
                 {.body = sandbox.read(fake_server_jar()), .content_type = "application/java-archive"});
  EXPECT_EQ(error_of(app.client.call("create_server", fabric_request("실패 서버"))),
            "서버 코어 설치에 실패했습니다: 추천 모드 설치에 실패해 설치 전 mods 상태로 자동 원복했습니다: "
            "Lithium SHA-512 검증에 실패해 파일을 설치하지 않았습니다.");
  EXPECT_FALSE(sandbox.exists("servers/실패 서버"));
  const auto servers =
      must(read_json_text<std::vector<ServerInstance>>(must(app.client.call("list_servers", "{}"))));
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_EQ(servers[0].id, server.id);
}

}  // namespace
}  // namespace emberkeep::test
