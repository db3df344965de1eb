#include <gmock/gmock.h>
#include <windows.h>

#include <set>
#include <string>

#include "commands/models/runtime_config.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "commands/server/stop_server.h"
#include "commands/settings/start_script.h"
#include "commands/storage/registry.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/fake_server/fake_server.h"
#include "fixtures/support/sandbox.h"
#include "fixtures/support/wait_for.h"

// Servers that cmd runs through a script, in wine's default locale (code page 437): start.bat as the launch
// settings write it, and the end of a script whose Java has ended.
namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// A registered server that only its start.bat starts, written as a save of its launch settings writes it.
ServerInstance add_start_bat_server(const Sandbox& sandbox, const std::optional<std::string>& java,
                                    std::string_view extra_args = "", std::string_view options = "") {
  const ServerInstance server = add_fake_server(sandbox, "alpha", options);
  const Path folder = server.path;
  const RuntimeConfig config{.java_path = java,
                             .ram_mb = 64,
                             .port = server.port,
                             .extra_args = std::string(extra_args),
                             .pre_touch_memory = false};
  sandbox.write(folder / "runtime.json", serialize_runtime_config(config));
  std::filesystem::remove(folder / "server.jar");
  must(write_start_script(folder, config));
  return server;
}

std::string console_of(const ServerInstance& server) {
  return read_file(Path(server.path) / "logs" / "emberkeep-console.log").value_or("");
}

bool has_ended(AppState& state) {
  return wait_for([&] { return !is_server_running(state, "alpha"); }, 30s);
}

TEST(ScriptServer, AStartBatWithTextOutsideTheCodePageSwitchesCmdToUtf8AndRuns) {
  ASSERT_THAT(::GetOEMCP(), Not(AnyOf(949u, 65001u)))
      << "a code page without Hangul (437 in wine's default locale)";
  const Sandbox sandbox;
  // "자바", which code page 437 cannot hold, in an option (wine's cmd reads the lines of a batch file in the
  // OEM code page whatever chcp says, so a Java path outside it would not be found here).
  const ServerInstance server =
      add_start_bat_server(sandbox, fake_server_java(), "-Demberkeep.note=\xEC\x9E\x90\xEB\xB0\x94");
  const std::string script = sandbox.read(Path(server.path) / "start.bat");
  EXPECT_THAT(script, StartsWith("@echo off\r\nchcp 65001 >nul\r\ncd /d \"%~dp0\"\r\n"));
  EXPECT_THAT(script,
              HasSubstr(" -Demberkeep.note=\xEC\x9E\x90\xEB\xB0\x94 -jar \"server.jar\" nogui\r\npause\r\n"));

  RecordingApp app;
  ASSERT_TRUE(start_server(app.handle(), "alpha"));
  EXPECT_TRUE(wait_for_console(server, "Done (")) << console_of(server);
  const Result<ServerInstance> stopped = stop_server(app.handle(), "alpha");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->status, "stopped");
  EXPECT_TRUE(wait_for_console(server, "All dimensions are saved"));
  EXPECT_TRUE(wait_for([&] { return !is_fake_server_alive(server); }));
}

// start.bat ends in `pause`: once its Java has ended, nothing else would give it the key it waits for.
TEST(ScriptServer, AStartBatWhoseJavaFailsAtOnceEndsInsteadOfWaitingAtItsPause) {
  struct Case {
    const char* name;
    std::optional<std::string> java;
    const char* options;
  };
  const Case cases[] = {
      {"no such program", R"(C:\nowhere\java.exe)", ""},
      {"a java that fails as it starts", fake_server_java(), "on-start=fake exit 1"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const Sandbox sandbox;
    const ServerInstance server = add_start_bat_server(sandbox, item.java, "", item.options);
    RecordingApp app;
    const Result<ServerInstance> started = start_server(app.handle(), "alpha");
    ASSERT_TRUE(started) << started.error();
    ASSERT_TRUE(has_ended(app.state())) << "still running: " << console_of(server);
    EXPECT_THAT(must(find_server("alpha")).status, AnyOf("stopped", "error"));
    EXPECT_THAT(console_of(server), HasSubstr("Emberkeep: 서버 프로세스"));
  }
}

// A script that starts its Java again in a loop runs no program for a moment between two runs; its server
// has not ended then, and keeps its console. After its last run it waits at its `pause` like any other.
TEST(ScriptServer, AScriptThatStartsJavaAgainInALoopKeepsItsConsoleBetweenRuns) {
  const Sandbox sandbox;
  const ServerInstance server = add_fake_server(sandbox, "alpha", "on-start=stop\nstop-delay-ms=1000\n");
  const Path folder = server.path;
  std::filesystem::rename(folder / "server.jar", folder / "game.jar");
  // Between two runs cmd counts for a while on its own, with no program below it.
  sandbox.write(folder / "start.bat", "@echo off\r\n:again\r\n\"" + *fake_server_java() +
                                          "\" -Xmx64M -jar game.jar nogui\r\n"
                                          "for /l %%n in (1,1,120000) do rem\r\n"
                                          "if not exist last-run goto again\r\npause\r\n");
  RecordingApp app;
  ASSERT_TRUE(start_server(app.handle(), "alpha"));

  std::set<std::string> runs;
  bool was_running_throughout = true;
  EXPECT_TRUE(wait_for(
      [&] {
        was_running_throughout = was_running_throughout && is_server_running(app.state(), "alpha");
        if (const auto pid = read_file(folder / "fake-server.pid"); pid && !pid->empty()) runs.insert(*pid);
        return runs.size() >= 4;
      },
      60s));
  EXPECT_TRUE(was_running_throughout);
  const auto running = find_running_server(app.state(), "alpha");
  ASSERT_TRUE(running);
  EXPECT_TRUE(running->process->has_input()) << "its console is still open";

  sandbox.write(folder / "last-run", "");
  ASSERT_TRUE(has_ended(app.state())) << console_of(server);
  EXPECT_EQ(must(find_server("alpha")).status, "stopped");
}

}  // namespace
}  // namespace emberkeep::test
