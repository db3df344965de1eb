/*
 * Covers the ways to end a server: the plain stop, the graceful stop, the restart, the exit of the
 * app and the two stops of all servers. Fake servers can be told to delay or ignore "stop"; the
 * tests then read what each received, whether its process lives and which statuses were sent. Some
 * stops run on a second thread so that the test can watch the servers meanwhile. StopSlow groups
 * the tests that sit through the full waiting times.
 */
#include <algorithm>
#include <future>

#include "commands/server/delete_server.h"
#include "fixtures/support/pausing_script.h"
#include "server/server_test.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

using Stop = ServerTest;
using StopSlow = ServerTest;

TEST_F(Stop, AServerThatIsNotRunningIsSimplyRecorded) {
  EXPECT_EQ(error_of(stop_server(app.handle(), "alpha")), "서버를 찾을 수 없습니다.");
  must(store_server_status(sandbox.add_server().id, "error"));
  EXPECT_EQ(must(stop_server(app.handle(), "alpha")).status, "stopped");
  EXPECT_EQ(must(stop_server_gracefully(app.handle(), "alpha", 1s)).status, "stopped");
  // Each stop sends the status, also the second, which finds it "stopped" already.
  EXPECT_THAT(status_events(), ElementsAre("stopped", "stopped"));
}

TEST_F(Stop, ASlowServerCountsAsRunningUntilItHasSaved) {
  const ServerInstance server = start_fake("alpha", "stop-delay-ms=2000");
  auto stopped = std::async(std::launch::async, [&] { return stop_server(app.handle(), "alpha"); });
  ASSERT_TRUE(wait_for_console(server, "Saving worlds"));
  // The server may finish between the two looks. If it is no longer in the table its process must
  // be gone already, and reading the table first keeps that order.
  EXPECT_TRUE(is_running() || !is_fake_server_alive(server));

  EXPECT_EQ(must(stopped.get()).status, "stopped");
  EXPECT_THAT(console().back(), EndsWith("All dimensions are saved"));
}

TEST_F(Stop, RestartBeginsANewWatchedRunWithAFreshLog) {
  const ServerInstance server = start_fake();
  // The new run writes its own fake-server.pid, so the old number is kept in a copy to ask about
  // later.
  const Path first_pid = sandbox.write("first.pid", sandbox.read("servers/alpha/fake-server.pid"));

  EXPECT_EQ(must(restart_server(app.handle(), "alpha")).status, "running");
  EXPECT_FALSE(is_process_alive(first_pid));
  ASSERT_TRUE(wait_for_console(server));
  EXPECT_THAT(console(), testing::Not(testing::Contains(HasSubstr("saved"))));

  type("fake exit 3");
  ASSERT_TRUE(wait_until_ended());
  // The last status comes from the watcher of the second run, since exit code 3 counts as an
  // error.
  EXPECT_THAT(status_events(), ElementsAre("running", "stopped", "running", "error"));
}

TEST_F(Stop, RestartDuringAnUpdateOnlyStops) {
  start_fake();
  // Set after the start, which it would refuse; the restart then gets through its stop and fails
  // at its start.
  app.state().app_update_phase = AppUpdatePhase::StoppingServers;
  EXPECT_THAT(error_of(restart_server(app.handle(), "alpha")), StartsWith("Emberkeep 앱 업데이트를"));
  EXPECT_EQ(stored_status(), "stopped");
}

TEST_F(Stop, ExitStopsEveryServerFirst) {
  const ServerInstance servers[] = {start_fake("alpha"), start_fake("beta")};
  exit_app(app.handle());

  EXPECT_EQ(app.exit_code(), 0);
  EXPECT_EQ(running_server_count(app.state()), 0);
  for (const ServerInstance& server : servers) {
    EXPECT_EQ(received_input(server), "stop\n");
    EXPECT_FALSE(is_fake_server_alive(server));
    EXPECT_EQ(stored_status(server.id), "stopped");
  }
}

// The session's end leaves a few seconds: every server gets "stop" before any is waited for.
TEST_F(Stop, AtTheSessionsEndEveryServerIsAskedAtOnceAndAllAreWaitedForTogether) {
  const std::vector<ServerInstance> servers = {start_fake("alpha", "stop-delay-ms=3000"),
                                               start_fake("beta", "stop-delay-ms=3000"),
                                               start_fake("gamma", "stop-delay-ms=3000")};
  const auto begin = steady_clock::now();
  auto stopped =
      std::async(std::launch::async, [&] { return stop_all_running_servers_at_once(app.handle()); });
  // Asked in turn, the second server would hear "stop" after 3 s at the earliest, so one second is
  // enough to tell the two ways apart.
  EXPECT_TRUE(wait_for(
      [&] {
        return std::ranges::all_of(servers,
                                   [](const auto& server) { return received_input(server) == "stop\n"; });
      },
      1s))
      << "each was asked within the first second";

  must(stopped.get());
  EXPECT_LT(steady_clock::now() - begin, 5s) << "three stops of 3 s each, side by side";
  EXPECT_EQ(running_server_count(app.state()), 0);
  for (const ServerInstance& server : servers) {
    EXPECT_FALSE(is_fake_server_alive(server));
    EXPECT_EQ(stored_status(server.id), "stopped");
  }
  EXPECT_THAT(status_events(), ElementsAre("running", "running", "running", "stopped", "stopped", "stopped"));
}

TEST_F(Stop, AServerThatSurvivesForceStaysInTheTable) {
  add_running(std::make_shared<StuckProcess>());
  const auto survived = StartsWith("서버 프로세스를 종료하지 못했습니다: ");
  EXPECT_THAT(error_of(stop_server(app.handle(), "alpha")), survived);
  EXPECT_THAT(error_of(restart_server(app.handle(), "alpha")), survived);
  EXPECT_THAT(status_events(), IsEmpty());

  start_fake("beta");
  EXPECT_THAT(error_of(stop_all_running_servers(app.handle())), survived);
  // The failure with alpha does not keep the other server from being stopped.
  EXPECT_FALSE(is_running("beta"));
  EXPECT_EQ(stored_status(), "running");
  // A stop that gave up takes its mark back, so the entry is an ordinary running server again.
  EXPECT_FALSE(find_running_server(app.state(), "alpha").value().is_being_stopped);
  EXPECT_EQ(error_of(delete_server(app.state(), "alpha", true)),
            "서버 실행 중에는 목록에서 제거할 수 없습니다. 먼저 서버를 종료해 주세요.");
}

TEST_F(Stop, TheGracefulStopSavesFirst) {
  const ServerInstance server = start_fake("alpha", "stop-delay-ms=300");
  EXPECT_EQ(must(stop_server_gracefully(app.handle(), "alpha", 60s)).status, "stopped");
  // "save-all flush" comes first, a command that the plain stop does not send.
  EXPECT_EQ(received_input(server), "save-all flush\nstop\n");
  EXPECT_THAT(status_events(), testing::Contains("stopping"));
  EXPECT_FALSE(is_running());
}

TEST_F(Stop, TheGracefulStopNeverForcesAndTheServerStaysWatched) {
  const ServerInstance server = start_fake("alpha", "ignore=stop");
  EXPECT_EQ(error_of(stop_server_gracefully(app.handle(), "alpha", 1s)),
            "서버가 1초 안에 종료되지 않았습니다. 안전을 위해 강제 종료하지 않았습니다.");
  EXPECT_TRUE(is_fake_server_alive(server));

  type("fake exit 0");
  ASSERT_TRUE(wait_until_ended());
  // "stopping" goes back to "running" when the one second is over; the "stopped" comes later from
  // the watcher, on exit code 0.
  EXPECT_THAT(status_events(), ElementsAre("running", "stopping", "running", "stopped"));
}

TEST_F(Stop, TheGracefulStopEndsTheInputOfAScriptOnlyOnceItsServerHasEnded) {
  for (const bool server_ignores_stop : {false, true}) {
    const std::string id = server_ignores_stop ? "beta" : "alpha";
    SCOPED_TRACE(server_ignores_stop ? "the server ignores stop" : "the server stops");
    sandbox.add_server(id);
    const auto script = std::make_shared<PausingScript>(server_ignores_stop);
    // The table gets a second owner of the script, so the test can still read it once the entry is
    // gone.
    app.state().running_servers.lock()->emplace(id, RunningServer{script});
    must(store_server_status(id, "running"));

    const Result<ServerInstance> stopped = stop_server_gracefully(app.handle(), id, 2s);
    EXPECT_EQ(stopped.has_value(), !server_ignores_stop) << "the script went on at once";
    // With the server ended, the closed input lets the waiting script go on and finish; while the
    // server runs, closing it would take away its console.
    EXPECT_EQ(script->is_input_closed_, !server_ignores_stop) << "the console stays with a running server";
    EXPECT_EQ(script->received_, "save-all flush\nstop\n");
  }
}

TEST_F(StopSlow, AScriptsJavaThatIgnoresStopIsEndedAfterEightSeconds) {
  const ServerInstance server = add_fake_server(sandbox, "alpha", "ignore=stop");
  // A server.jar would be preferred to run.sh, so it gets another name to make the script the
  // launched process and java its child.
  must(rename_path(sandbox.path("servers/alpha/server.jar"), sandbox.path("servers/alpha/forge.jar")));
  sandbox.write("servers/alpha/run.sh", "java -jar forge.jar\necho over\n");
  start(server);

  const auto begin = steady_clock::now();
  EXPECT_EQ(must(stop_server(app.handle(), "alpha")).status, "stopped");
  EXPECT_GE(steady_clock::now() - begin, 8s);
  EXPECT_FALSE(is_fake_server_alive(server));
  EXPECT_THAT(status_events(), ElementsAre("running", "stopped"));
}

TEST_F(StopSlow, StoppingAllGivesAServerTenSecondsAndReportsEachOnce) {
  const ServerInstance stubborn = start_fake("alpha", "ignore=stop");
  start_fake("beta");
  auto begin = steady_clock::now();
  // Alpha is stopped first and uses its whole ten seconds, during which beta exits with code 1.
  // The watcher would report that as "error"; the two "stopped" at the end show that it kept
  // quiet.
  auto stopped = std::async(std::launch::async, [&] { return stop_all_running_servers(app.handle()); });
  // "beta" ends while it waits for its turn; its watcher must leave the report to the stop.
  ASSERT_TRUE(wait_for([&] { return received_input(stubborn) == "stop\n"; }));
  must(send_command(app.state(), "beta", "fake exit 1"));

  must(stopped.get());
  EXPECT_GE(steady_clock::now() - begin, 10s);
  EXPECT_FALSE(is_fake_server_alive(stubborn));
  EXPECT_THAT(status_events(), ElementsAre("running", "running", "stopped", "stopped"));
}

TEST_F(StopSlow, AtTheSessionsEndServersThatIgnoreStopShareTheirTenSeconds) {
  const ServerInstance servers[] = {start_fake("alpha", "ignore=stop"), start_fake("beta", "ignore=stop")};
  const auto begin = steady_clock::now();
  must(stop_all_running_servers_at_once(app.handle()));
  EXPECT_GE(steady_clock::now() - begin, 10s);
  // One after another they would take 20 s.
  EXPECT_LT(steady_clock::now() - begin, 15s) << "not ten seconds each";
  for (const ServerInstance& server : servers) EXPECT_FALSE(is_fake_server_alive(server));
}

}  // namespace
}  // namespace emberkeep::test
