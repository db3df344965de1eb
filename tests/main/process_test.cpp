/*
 * Starts the built executable as separate processes and checks what only a whole process can show:
 * its output, exit codes, reaction to signals, and what becomes of a game server when a run ends,
 * restarts or is killed. A test usually takes the port and secret from the address line on
 * standard output and then sends commands through a BridgeClient. WithARunningServer prepares a
 * sandbox, a fake server and an app that has started it, and EveryWayOut repeats one shutdown test
 * for several ways to end the app.
 */
#include <gmock/gmock.h>
#include <httplib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <thread>

#include "fixtures/bridge/event_listener.h"
#include "fixtures/executable/headless_app.h"
#include "fixtures/fake_server/fake_server.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

/// The built executable on another data root, which a test makes below the sandbox's own.
Launch launch_on_root(const Path& root, std::vector<std::string> arguments) {
  // A second run on a root that is in use is refused, so a process that runs beside another one
  // needs a root of its own.
  must(create_folders(root));
  Launch launch = emberkeep_launch(std::move(arguments));
  launch.environment["EMBERKEEP_DATA_ROOT"] = root.string();
  return launch;
}

TEST(Process, WithoutADisplayInstancesOnTwoDataRootsRunEachOnItsOwnPortWithItsOwnSecret) {
  const Sandbox sandbox;
  const WatchedProcess first(sandbox, emberkeep_launch({}));
  const BridgeAddress first_address = parse_address_line(first.output_line(0));
  // The address line must appear although the run is given an argument it does not know.
  const WatchedProcess second(sandbox, launch_on_root(sandbox.path("other root"), {"--unknown"}));
  const BridgeAddress second_address = parse_address_line(second.output_line(0));

  EXPECT_NE(first_address.port, second_address.port);
  // Without a display the window's libraries are never loaded, so they cost no memory.
  const std::string mapped = must(read_file("/proc/" + std::to_string(first.process_id()) + "/maps"));
  EXPECT_THAT(mapped, testing::Not(HasSubstr("libwebkit2gtk")));
  EXPECT_THAT(mapped, testing::Not(HasSubstr("libgtk-3")));
  EXPECT_EQ(BridgeClient(first_address).call_facility("app/version"), R"("2.1.6")");
  EXPECT_EQ(BridgeClient(first_address).call_facility("app/facts"),
            R"({"system":"linux","folderDialog":false,"window":false,"tray":false})");
  EXPECT_EQ(BridgeClient(second_address).call("running_server_count"), "0");
  // This pairs the second run's port with the first run's secret, which must open only the run
  // that printed it.
  EXPECT_EQ(error_of(BridgeClient({second_address.port, first_address.token}).call("list_servers")),
            "HTTP 401");

  first.send_signal(SIGTERM);
  EXPECT_EQ(first.exit_code(), 0);
  // Compared after the exit, so the address line is proved to be all that the run ever wrote to
  // standard output.
  EXPECT_EQ(first.standard_output(), first.output_line(0) + "\n");
  EXPECT_THAT(first.standard_error(), testing::Not(HasSubstr(first_address.token)));
  EXPECT_TRUE(second.is_running());
}

TEST(Process, ASecondInstanceOnOneDataRootIsRefusedAndChangesNothing) {
  const Sandbox sandbox;
  const ServerInstance server = add_fake_server(sandbox);
  HeadlessApp first(sandbox);
  must(first.client.call("start_server", R"({"serverId":"alpha"})"));
  ASSERT_TRUE(wait_for_console(server));
  const std::string registry = sandbox.read("servers/servers.json");
  // Registry and folder are recorded while the first run is at work, so whatever the refused run
  // adds, removes or rewrites there shows up as a difference below.
  const auto entries_before = must(list_folder(sandbox.root()));

  // Port 0 lets the system choose a free port, so the refusal cannot come from a port already in
  // use.
  const WatchedProcess second(sandbox, emberkeep_launch({"--headless", "--port", "0"}));
  EXPECT_EQ(second.exit_code(), 101);
  // Without a window, the second run points to the page of the first.
  EXPECT_THAT(
      second.standard_error(),
      HasSubstr("Emberkeep 실행에 실패했습니다.: 같은 데이터 폴더를 쓰는 Emberkeep이 이미 실행 중입니다. "
                "먼저 실행한 Emberkeep이 \"Emberkeep UI:\" 줄에 출력한 주소의 페이지를 사용하세요. (" +
                sandbox.root().string() + ")"));
  EXPECT_EQ(second.standard_output(), "");

  EXPECT_EQ(sandbox.read("servers/servers.json"), registry);
  EXPECT_THAT(must(list_folder(sandbox.root())), testing::UnorderedElementsAreArray(entries_before));
  EXPECT_EQ(first.client.call("running_server_count"), "1");
  EXPECT_TRUE(is_fake_server_alive(server));
}

TEST(Process, TheServersOfAKilledRunAreKnownToTheNextRun) {
  const Sandbox sandbox;
  const ServerInstance server = add_fake_server(sandbox);
  {
    HeadlessApp killed(sandbox);
    must(killed.client.call("start_server", R"({"serverId":"alpha"})"));
    ASSERT_TRUE(wait_for_console(server));
    EXPECT_TRUE(sandbox.exists("runs/alpha.json"));
    // SIGKILL cannot be caught, so the app has no chance to stop its server or remove the run
    // record. The expected code is 128 + 9 = 137.
    killed.process.send_signal(SIGKILL);
    EXPECT_EQ(killed.process.exit_code(), 128 + SIGKILL);
  }
  ASSERT_TRUE(is_fake_server_alive(server));
  const std::string server_pid = sandbox.read(Path(server.path) / "fake-server.pid");

  // Records of runs that are over: a process that has ended, and a living one that began at another time.
  const pid_t ended = ::fork();
  // _exit ends the child at once, without the exit handlers and buffered output it copied from the
  // test program. The parent's waitpid then reaps it, after which the pid names no process.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  // The second pid is that of this test, which is alive but did not begin at time 1. A matching
  // pid alone must therefore not pass for a running server.
  const std::pair<std::string, pid_t> stale[] = {{"ended", ended}, {"other", ::getpid()}};
  for (const auto& [id, pid] : stale) {
    sandbox.add_server(id);
    sandbox.write("runs/" + id + ".json", R"({"processId": )" + std::to_string(pid) +
                                              R"(, "processGroupId": )" + std::to_string(::getpgid(pid)) +
                                              R"(, "startTime": 1})");
  }

  HeadlessApp next(sandbox);
  // Three run records were found, but only alpha's belongs to a living process with the right
  // start time.
  EXPECT_EQ(next.client.call("running_server_count"), "1");
  EXPECT_THAT(must(next.client.call("list_servers")), HasSubstr(R"("id":"alpha")"));
  // The registry file has a space after the colon and the commands' answers have none, so the two
  // patterns for a status are not interchangeable.
  EXPECT_THAT(sandbox.read("servers/servers.json"), HasSubstr(R"("status": "running")"));
  for (const auto& [id, pid] : stale) EXPECT_FALSE(sandbox.exists("runs/" + id + ".json")) << id;

  EXPECT_THAT(must(next.client.call("start_server", R"({"serverId":"alpha"})")),
              HasSubstr(R"("status":"running")"));
  EXPECT_EQ(sandbox.read(Path(server.path) / "fake-server.pid"), server_pid)
      << "no second server was started";
  EXPECT_THAT(error_of(next.client.call("send_command", R"({"serverId":"alpha","commandLine":"list"})")),
              HasSubstr("이전 Emberkeep 실행에서 시작된 서버라 콘솔 명령을 보낼 수 없습니다."));

  // The console went with the killed run, so the server is ended by a signal instead of a typed
  // stop. The log line and the empty input below show this.
  EXPECT_THAT(must(next.client.call("stop_server", R"({"serverId":"alpha"})")),
              HasSubstr(R"("status":"stopped")"));
  EXPECT_FALSE(is_fake_server_alive(server));
  EXPECT_THAT(sandbox.read(Path(server.path) / "logs/latest.log"),
              HasSubstr("Saving worlds on a signal to end"));
  EXPECT_EQ(received_input(server), "") << "the console of the killed run is gone";
  EXPECT_THAT(sandbox.read("servers/servers.json"), testing::Not(HasSubstr(R"("status": "running")")));
  EXPECT_FALSE(sandbox.exists("runs/alpha.json"));
  EXPECT_EQ(next.client.call("running_server_count"), "0");
}

TEST(Process, SurvivesAStrangersLongestRequestUnderASmallStackLimit) {
  const Sandbox sandbox;
  Launch launch = emberkeep_launch({"--port", "0"});
  // The shell lowers its stack limit to 1024 KiB and then replaces itself with the executable. The
  // first word after the script becomes $0 and the rest $@, giving sh -c script program --port 0.
  // The program has to be inserted here, before the next statement overwrites it.
  launch.arguments.insert(launch.arguments.begin(),
                          {"-c", R"(ulimit -s 1024 && exec "$0" "$@")", launch.program});
  launch.program = "/bin/sh";
  const WatchedProcess process(sandbox, launch);
  BridgeClient client(parse_address_line(process.output_line(0)));

  const auto response = client.http().Post("/" + std::string(8100, 'a'));
  ASSERT_TRUE(response);
  // The status shows that the long path was read to its end and then refused for want of a secret.
  // A stack overflow would have ended the process without an answer.
  EXPECT_EQ(response->status, 401);
}

TEST(Process, AStartUpFailureNamesItsCauseAndExitsWith101) {
  const Sandbox sandbox;
  const HeadlessApp running(sandbox);
  // The causes are a port that the running app holds, where 98 is Linux's number for an address in
  // use, a port one above the highest possible 65535, and an option without its value.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--port=" + std::to_string(running.address.port)}, "(os error 98)"},
      {{"--port", "65536"}, "--port"},
      {{"--port"}, "--port"},
  };
  for (const auto& [arguments, cause] : cases) {
    // On the running app's own root, the refusal of a second instance could hide the cause under
    // test.
    const WatchedProcess process(sandbox, launch_on_root(sandbox.path("other root"), arguments));
    EXPECT_EQ(process.exit_code(), 101);
    EXPECT_THAT(process.standard_error(), HasSubstr("Emberkeep 실행에 실패했습니다.: "));
    EXPECT_THAT(process.standard_error(), HasSubstr(cause));
    EXPECT_EQ(process.standard_output(), "");
  }
}

// The members are declared in the order they depend on each other: the sandbox, the server
// registered in it, then the app that reads both. Destruction runs in reverse, so the app goes
// before its folder does.
class WithARunningServer : public testing::Test {
 protected:
  void SetUp() override {
    must(app.client.call("start_server", R"({"serverId":"alpha"})"));
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // server that has come up.
    ASSERT_TRUE(wait_for_console(server));
  }

  // Tells an orderly stop from a kill: the process is gone, its console received exactly one stop
  // line, and the registry has recorded the end.
  void expect_server_stopped() const {
    EXPECT_FALSE(is_fake_server_alive(server));
    EXPECT_EQ(received_input(server), "stop\n");
    EXPECT_THAT(sandbox.read("servers/servers.json"), HasSubstr(R"("status": "stopped")"));
  }

  Sandbox sandbox;
  ServerInstance server = add_fake_server(sandbox);
  HeadlessApp app{sandbox};
};

TEST_F(WithARunningServer, ARestartStopsItAndComesBackWithANewSecret) {
  EXPECT_EQ(app.client.call_facility("process/restart"), "true");

  // The restarted run writes its address line to the same output, so it is the second line. By
  // then the old run's server must already be down, as the checks that follow do not wait.
  const BridgeAddress restarted = parse_address_line(app.process.output_line(1));
  expect_server_stopped();
  EXPECT_NE(restarted.token, app.address.token);
  EXPECT_EQ(BridgeClient(restarted).call("running_server_count"), "0");
}

TEST_F(WithARunningServer, AFastConsoleReachesThePageWholeAndTheLastStatusPrecedesTheExit) {
  constexpr size_t k_lines = 50'000;
  EventListener page(app.address);
  must(app.client.call("send_command", R"({"serverId":"alpha","commandLine":"fake burst 50000"})"));
  // More than 50,000 events means that the page has received at least as many events as the burst
  // has lines before the exit is asked for.
  ASSERT_TRUE(wait_for([&] { return page.count() > k_lines; }));
  must(app.client.call("exit_app"));
  ASSERT_EQ(app.process.exit_code(), 0);

  // Counts only lines that arrive in order. If burst 7 were lost, the count would stay at 7 for
  // good, since no later event contains that number. The closing quote keeps burst 1 from matching
  // burst 10.
  size_t next_line = 0;
  EXPECT_TRUE(wait_for([&] {
    bool has_stopped = false;
    for (const std::string& event : page.take()) {
      next_line += event.contains("burst " + std::to_string(next_line) + "\"");
      has_stopped |= event.starts_with("server-status") && event.contains("stopped");
    }
    return has_stopped;
  }));
  EXPECT_EQ(next_line, k_lines);
}

struct WayOut {
  std::string name;
  std::function<void(HeadlessApp&)> take;
};

// GoogleTest finds this by the namespace of WayOut, and PrintToStringParamName turns its output
// into the test's name. The names therefore have to be unique and made of letters, digits or
// underscores.
void PrintTo(const WayOut& way, std::ostream* out) {
  *out << way.name;
}

// The base is already a testing::Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test.
class EveryWayOut : public WithARunningServer, public testing::WithParamInterface<WayOut> {};

TEST_P(EveryWayOut, StopsTheServerAndExitsWith0) {
  GetParam().take(app);

  EXPECT_EQ(app.process.exit_code(), 0);
  expect_server_stopped();
}

const WayOut k_ways_out[] = {
    {"ExitCommand", [](HeadlessApp& app) { EXPECT_EQ(app.client.call("exit_app"), "true"); }},
    {"CloseRequest",
     [](HeadlessApp& app) { EXPECT_EQ(app.client.call_facility("window/request-close"), "true"); }},
    {"Interrupt", [](HeadlessApp& app) { app.process.send_signal(SIGINT); }},
    {"Terminate", [](HeadlessApp& app) { app.process.send_signal(SIGTERM); }},
    {"HangUp", [](HeadlessApp& app) { app.process.send_signal(SIGHUP); }},
};
INSTANTIATE_TEST_SUITE_P(Process, EveryWayOut, testing::ValuesIn(k_ways_out),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace emberkeep::test
