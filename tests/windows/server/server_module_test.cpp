#include <gmock/gmock.h>
#include <windows.h>

#include <string>

#include "commands/models/runtime_config.h"
#include "commands/server/console_log.h"
#include "commands/server/run_records.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "commands/server/stop_server.h"
#include "commands/storage/registry.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"
#include "platform/windows/wide_text.h"

// The server module on Windows with the fake JDK's java.exe: a start, the console, "list", a stop, a crash,
// and a server that ignores "stop", started directly and through start.bat by cmd; nothing is left running.
namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

Path fake_java() {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return Path(self).parent_path() / L"fake-jdk" / L"bin" / L"java.exe";
}

class WindowsServer : public testing::Test {
 protected:
  /// A registered server run by the fake java.exe: through its jar, or, when `script` is set, through the
  /// script `script_name` (start.bat or run.bat) ending in `script_end`. `options` is the text of its
  /// fake-server.properties.
  ServerInstance add_server(std::string_view options = "", bool script = false,
                            const char* script_name = "start.bat", std::string_view script_end = "") {
    const ServerInstance server = sandbox.add_server("alpha");
    const Path folder = server.path;
    const std::string java = windows::utf8_of_path(fake_java());
    const RuntimeConfig config{
        .java_path = java, .ram_mb = 64, .port = server.port, .pre_touch_memory = false};
    if (script) {
      sandbox.write(folder / "game.jar", "not a jar: the fake java reads none");
      sandbox.write(folder / script_name, "@echo off\r\n\"" + java + "\" -Xmx64M -jar game.jar nogui\r\n" +
                                              std::string(script_end));
    } else {
      sandbox.write(folder / config.jar_name, "not a jar: the fake java reads none");
    }
    sandbox.write(folder / "runtime.json", serialize_runtime_config(config));
    sandbox.write(folder / "fake-server.properties", options);
    return server;
  }

  /// The server moved to `folder` (whose parents are made) and registered there.
  ServerInstance move_server(ServerInstance server, const Path& folder) {
    std::filesystem::create_directories(folder.parent_path());
    std::filesystem::rename(Path(server.path), folder);
    server.path = windows::utf8_of_path(folder);
    EXPECT_TRUE(upsert_server(server));
    return server;
  }

  std::vector<std::string> console() const {
    return read_console_log("alpha", 100'000).value_or(std::vector<std::string>());
  }
  bool console_has(std::string_view text) const {
    return wait_for([&] {
      for (const std::string& line : console()) {
        if (line.contains(text)) return true;
      }
      return false;
    });
  }

  /// Whether the fake java of the latest run still lives.
  bool is_java_alive(const ServerInstance& server) const {
    const auto pid = read_file(Path(server.path) / "fake-server.pid");
    if (!pid) return false;
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(*pid)));
    if (process == nullptr) return false;
    const bool alive = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return alive;
  }
  bool java_ends(const ServerInstance& server) const {
    return wait_for([&] { return !is_java_alive(server); });
  }

  Sandbox sandbox;
  RecordingApp app;
};

TEST_F(WindowsServer, StartsAnswersListAndStopsWithItsWorldSaved) {
  const ServerInstance server = add_server();
  const Result<ServerInstance> started = start_server(app.handle(), "alpha");
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(started->status, "running");
  ASSERT_TRUE(console_has("Done (")) << testing::PrintToString(console());
  EXPECT_TRUE(is_server_running(app.state(), "alpha"));

  ASSERT_TRUE(send_command(app.state(), "alpha", "list"));
  EXPECT_TRUE(console_has("There are 0 of a max of 20 players online"));
  const auto lines = console();
  EXPECT_FALSE(std::ranges::any_of(lines, [](const std::string& line) { return line.contains('\r'); }))
      << "a Windows server's line ends are not part of its lines";

  const Result<ServerInstance> stopped = stop_server(app.handle(), "alpha");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->status, "stopped");
  EXPECT_TRUE(console_has("All dimensions are saved"));
  EXPECT_EQ(sandbox.read(Path(server.path) / "fake-server.stdin"), "list\nstop\n");
  EXPECT_TRUE(java_ends(server));
  EXPECT_FALSE(is_server_running(app.state(), "alpha"));
}

TEST_F(WindowsServer, ACrashIsSeenByTheWatcher) {
  const ServerInstance server = add_server();
  ASSERT_TRUE(start_server(app.handle(), "alpha"));
  ASSERT_TRUE(console_has("Done ("));
  ASSERT_TRUE(send_command(app.state(), "alpha", "fake crash"));
  EXPECT_TRUE(wait_for([&] { return !is_server_running(app.state(), "alpha"); }));
  EXPECT_TRUE(console_has("java.lang.OutOfMemoryError"));
  EXPECT_TRUE(wait_for([&] { return find_server("alpha").value().status == "error"; }))
      << find_server("alpha").value().status;
}

TEST_F(WindowsServer, AScriptServerThatIgnoresStopIsEndedWholeByForce) {
  const ServerInstance server = add_server("ignore=stop", true);
  const Result<ServerInstance> started = start_server(app.handle(), "alpha");
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(console_has("Done (")) << testing::PrintToString(console());
  ASSERT_TRUE(is_java_alive(server)) << "run by cmd through start.bat";

  const auto before = std::chrono::steady_clock::now();
  const Result<ServerInstance> stopped = stop_server(app.handle(), "alpha");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_GE(std::chrono::steady_clock::now() - before, 7s) << "it had its time to stop";
  EXPECT_EQ(stopped->status, "stopped");
  EXPECT_TRUE(java_ends(server)) << "nothing of the tree is left running";
  EXPECT_EQ(sandbox.read(Path(server.path) / "fake-server.stdin"), "stop\n");
}

// Forge's and NeoForge's run.bat ends in `pause`, whose key cmd reads from the server's input: closed after
// the stop command, it ends at once instead of at the forced end.
TEST_F(WindowsServer, ARunBatThatEndsInPauseStopsWithinTheNormalTime) {
  const ServerInstance server = add_server("", true, "run.bat", "pause\r\necho after the pause\r\n");
  ASSERT_TRUE(start_server(app.handle(), "alpha"));
  ASSERT_TRUE(console_has("Done (")) << testing::PrintToString(console());
  const auto before = std::chrono::steady_clock::now();
  const Result<ServerInstance> stopped = stop_server(app.handle(), "alpha");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 7s) << "not ended by force";
  EXPECT_TRUE(console_has("All dimensions are saved"));
  EXPECT_TRUE(console_has("after the pause")) << "cmd ran the script to its end";
  EXPECT_EQ(sandbox.read(Path(server.path) / "fake-server.stdin"), "stop\n");
  EXPECT_TRUE(java_ends(server));
}

// The graceful stop (a scheduled stop or restart) leaves the console open to a server that outlives it, and
// gives the script's `pause` the end of its input only once its java has ended.
TEST_F(WindowsServer, AGracefulStopOfARunBatThatEndsInPauseEndsWithinItsTime) {
  const ServerInstance server = add_server("", true, "run.bat", "pause\r\necho after the pause\r\n");
  ASSERT_TRUE(start_server(app.handle(), "alpha"));
  ASSERT_TRUE(console_has("Done (")) << testing::PrintToString(console());
  const Result<ServerInstance> stopped = stop_server_gracefully(app.handle(), "alpha", 6s);
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->status, "stopped");
  EXPECT_TRUE(console_has("after the pause")) << "cmd ran the script to its end";
  EXPECT_EQ(sandbox.read(Path(server.path) / "fake-server.stdin"), "save-all flush\nstop\n");
  EXPECT_TRUE(java_ends(server));
}

TEST_F(WindowsServer, ARunBatServerThatIgnoresTheGracefulStopKeepsItsConsole) {
  const ServerInstance server = add_server("ignore=stop", true, "run.bat", "pause\r\n");
  ASSERT_TRUE(start_server(app.handle(), "alpha"));
  ASSERT_TRUE(console_has("Done (")) << testing::PrintToString(console());
  EXPECT_FALSE(stop_server_gracefully(app.handle(), "alpha", 2s));
  ASSERT_TRUE(is_java_alive(server));
  ASSERT_TRUE(send_command(app.state(), "alpha", "list"));
  EXPECT_TRUE(console_has("There are 0 of a max of 20 players online"));
  EXPECT_EQ(sandbox.read(Path(server.path) / "fake-server.stdin"), "save-all flush\nstop\nlist\n");

  // Once its java has ended, the script waits in `pause`, which the stop's end of the input lets go on.
  ASSERT_TRUE(send_command(app.state(), "alpha", "fake exit 0"));
  ASSERT_TRUE(java_ends(server));
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(stop_server(app.handle(), "alpha"));
  EXPECT_LT(std::chrono::steady_clock::now() - before, 7s) << "not ended by force";
}

TEST_F(WindowsServer, AScriptServerStopsThroughItsConsole) {
  const ServerInstance server = add_server("", true);
  ASSERT_TRUE(start_server(app.handle(), "alpha"));
  ASSERT_TRUE(console_has("Done ("));
  const auto before = std::chrono::steady_clock::now();
  const Result<ServerInstance> stopped = stop_server(app.handle(), "alpha");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 7s);
  EXPECT_TRUE(console_has("All dimensions are saved"));
  EXPECT_TRUE(java_ends(server));
}

}  // namespace
}  // namespace emberkeep::test

namespace emberkeep::test {
namespace {

TEST_F(WindowsServer, AServerLeftByAnEarlierRunIsTakenOverAndEndsOnTheRequestToEnd) {
  const ServerInstance server = add_server();
  ASSERT_TRUE(start_server(app.handle(), "alpha"));
  ASSERT_TRUE(console_has("Done ("));
  // The next run of the application finds it through its record, without its console.
  RecordingApp next_run;
  take_over_earlier_runs(next_run.handle());
  ASSERT_TRUE(is_server_running(next_run.state(), "alpha"));

  const Result<ServerInstance> stopped = stop_server(next_run.handle(), "alpha");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->status, "stopped");
  EXPECT_TRUE(java_ends(server));
  EXPECT_THAT(sandbox.read(Path(server.path) / "logs" / "latest.log"),
              HasSubstr("Saving worlds on a signal to end"))
      << "it was asked, not ended by force";
  EXPECT_EQ(sandbox.read(Path(server.path) / "fake-server.stdin"), "") << "nothing came through a console";
}

TEST_F(WindowsServer, AScriptServerLeftByAnEarlierRunEndsWhole) {
  const ServerInstance server = add_server("", true);
  ASSERT_TRUE(start_server(app.handle(), "alpha"));
  ASSERT_TRUE(console_has("Done ("));
  RecordingApp next_run;
  take_over_earlier_runs(next_run.handle());
  ASSERT_TRUE(is_server_running(next_run.state(), "alpha"));

  // The request reaches the console that cmd and its java share; whatever does not end on it is ended by
  // force after the time limit.
  const Result<ServerInstance> stopped = stop_server(next_run.handle(), "alpha");
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->status, "stopped");
  EXPECT_TRUE(java_ends(server)) << "nothing of the tree is left running";
}

// A server folder whose path is longer than MAX_PATH: the application's own file calls reach it, and the
// server runs in it (a process's current folder stays below MAX_PATH on Windows: its short name is used).
TEST_F(WindowsServer, RunsInAFolderWhosePathIsLongerThanMaxPath) {
  ServerInstance server = add_server();
  Path deep = Path(server.path).parent_path();
  while (deep.native().size() < 300) deep /= std::wstring(60, L'd');
  server = move_server(server, deep / L"alpha");
  const Result<ServerInstance> started = start_server(app.handle(), "alpha");
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(console_has("Done (")) << testing::PrintToString(console());
  ASSERT_TRUE(stop_server(app.handle(), "alpha"));
  EXPECT_TRUE(console_has("All dimensions are saved"));
  EXPECT_TRUE(java_ends(server));
}

TEST_F(WindowsServer, RunsInAFolderWithAKoreanName) {
  ServerInstance server = add_server();
  server = move_server(server, Path(server.path).parent_path() / L"\xc11c\xbc84");  // "서버"
  const Result<ServerInstance> started = start_server(app.handle(), "alpha");
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(console_has("Done (")) << testing::PrintToString(console());
  ASSERT_TRUE(stop_server(app.handle(), "alpha"));
  EXPECT_TRUE(java_ends(server));
}

}  // namespace
}  // namespace emberkeep::test
