/*
 * Sends settings commands to the real executable and compares the JSON answers, mostly as whole
 * strings, so the order of keys and the filled-in defaults count too. The steps build on each
 * other in one sandbox: the saved launch settings reappear in the start script and in the server's
 * properties, and the saved anti-xray file is then read and opened.
 */
#include <gmock/gmock.h>

#include "fixtures/app/fake_opener.h"
#include "fixtures/executable/headless_app.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

TEST(SettingsCommands, AnswerFromTheRealExecutable) {
  const Sandbox sandbox;
  const FakeOpener opener(sandbox);
  std::ignore = sandbox.add_server("alpha", "paper", "1.21.4");
  HeadlessApp app(sandbox);
  // Folds both outcomes into one string, so an unexpected failure shows its message in the
  // comparison instead of ending the test.
  const auto call = [&](const std::string& command, const std::string& arguments) {
    const Result<std::string> answer = app.client.call(command, arguments);
    return answer ? *answer : "error " + answer.error();
  };

  EXPECT_EQ(call("read_runtime_config", R"({"serverId":"alpha"})"),
            R"({"javaPath":null,"ramMb":512,"port":25565,"encoding":"UTF-8","jarName":"server.jar",)"
            R"("nogui":true,"extraArgs":"","preTouchMemory":true})");
  // The request leaves out javaPath and preTouchMemory, which come back as null and true. The
  // slash after paper.jar is dropped.
  EXPECT_EQ(call("save_runtime_config",
                 R"({"serverId":"alpha","config":{"ramMb":1024,"port":25570,"encoding":"MS949",)"
                 R"("jarName":"paper.jar/","nogui":false,"extraArgs":"-Da=b"}})"),
            R"({"javaPath":null,"ramMb":1024,"port":25570,"encoding":"MS949","jarName":"paper.jar",)"
            R"("nogui":false,"extraArgs":"-Da=b","preTouchMemory":true})");
  // Java takes its own options only before -jar. Placed after the jar, the encoding and the extra
  // argument would be handed to the server instead.
  EXPECT_THAT(sandbox.read("servers/alpha/start.bat"),
              HasSubstr(R"(-Dfile.encoding=MS949 -Da=b -jar "paper.jar")"));

  // Only motd is sent. The read that follows shows that a save changes the given keys and keeps
  // the rest of the file.
  EXPECT_EQ(
      call("save_server_properties", R"({"serverId":"alpha","payload":{"properties":{"motd":"안녕"}}})"),
      "true");
  // The launch settings' save has written the file already, with the editor's defaults and its port.
  EXPECT_EQ(
      call("read_server_properties", R"({"serverId":"alpha"})"),
      R"({"allow-flight":"false","allow-nether":"true","difficulty":"normal",)"
      R"("enable-command-block":"false","gamemode":"survival","hardcore":"false","max-players":"20",)"
      R"("motd":"안녕","online-mode":"true","pvp":"true","server-port":"25570","simulation-distance":"10",)"
      R"("spawn-protection":"16","view-distance":"10","white-list":"false"})");

  // Server version 1.21.4 has the modern layout, with these values in
  // config/paper-world-defaults.yml. The answer describes the state after the save, hence exists
  // is true.
  EXPECT_EQ(call("save_anti_xray_config",
                 R"({"serverId":"alpha","config":{"enabled":true,"engineMode":1,"maxBlockHeight":64,)"
                 R"("updateRadius":2,"lavaObscures":false,"usePermission":false,"protectNether":false,)"
                 R"("hiddenBlocks":["diamond_ore"],"replacementBlocks":[]}})"),
            R"({"supported":true,"layout":"modern","configPath":")" +
                sandbox.path("servers/alpha/config/paper-world-defaults.yml").string() +
                R"(","exists":true,"supportsEngineMode3":false,"backupPath":null,"config":{"enabled":true,)"
                R"("engineMode":1,)"
                R"("maxBlockHeight":64,"updateRadius":2,"lavaObscures":false,"usePermission":false,)"
                R"("protectNether":false,"hiddenBlocks":["diamond_ore"],"replacementBlocks":[]},)"
                R"("message":"안티 엑스레이 설정을 저장했습니다. 서버를 재시작하면 적용됩니다."})");
  EXPECT_THAT(
      call("read_anti_xray_config", R"({"serverId":"alpha"})"),
      HasSubstr(R"("message":"config/paper-world-defaults.yml 설정에서 안티 엑스레이 값을 불러왔습니다.")"));
  EXPECT_EQ(call("open_anti_xray_config", R"({"serverId":"alpha"})"), "true");
  // The command's answer does not prove that the opener has run yet, so its record is waited for.
  EXPECT_TRUE(wait_for([&] { return opener.opened().size() == 1; }));
}

}  // namespace
}  // namespace emberkeep::test
