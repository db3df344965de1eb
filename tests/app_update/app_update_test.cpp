/*
 * Checks how the update commands stop the servers, hold the install phase, give way to a cancel
 * and describe the build. Servers are mostly small shell scripts that the fixture registers as
 * running. Where a test has to act in the middle of a stop, `begin_stop` runs it on a second
 * thread and returns once a slow script has noted the request; the test then changes something,
 * lets the script end and reads the result from the future. The phase goes from Idle through
 * StoppingServers to Installing, and back to Idle when a stop fails or is cancelled.
 */
#include <gmock/gmock.h>

#include <future>

#include "commands/app_update/commands.h"
#include "commands/app_update/stop_for_update.h"
#include "commands/storage/registry.h"
#include "fixtures/app/fake_opener.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/pausing_script.h"
#include "fixtures/support/sandbox.h"
#include "fixtures/support/script_server.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using enum AppUpdatePhase;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::StartsWith;

constexpr const char* k_in_progress = "다른 Emberkeep 앱 업데이트 작업이 이미 진행 중입니다.";
constexpr const char* k_cancelled =
    "업데이트가 취소되었거나 다시 실행 중인 서버가 있어 설치를 시작하지 않았습니다.";

/// Notes each "stop" in the file "asked", and ends only on some other line.
constexpr const char* k_slow_script =
    R"(while read line && [ "$line" = stop ]; do echo "$line" >> asked; done)";

class AppUpdate : public testing::Test {
 protected:
  Answer call(const std::string& command, std::string_view arguments = "{}") {
    return app.call(app_update_commands(), command, arguments);
  }

  AppUpdatePhase phase() { return app.state().app_update_phase; }

  std::shared_ptr<ChildProcess> start(const std::string& id, const std::string& script) {
    sandbox.add_server(id);
    must(store_server_status(id, "running"));
    return run_script_as_server(app.state(), id, script);
  }

  /// Begins a stop on another thread and returns once a slow server has been asked.
  std::future<StopAllServersResult> begin_stop(std::chrono::milliseconds limit = 40s) {
    // A note left by an earlier stop would end the wait below at once.
    must(remove_file("asked"));
    // With the async policy the stop starts now; a deferred one would run only at `get`, and no
    // script would be asked.
    auto stop = std::async(std::launch::async,
                           [this, limit] { return must(stop_all_servers_and_wait(app.handle(), limit)); });
    EXPECT_TRUE(wait_for([&] { return sandbox.exists("asked"); }));
    return stop;
  }

  // Any line but "stop" ends the slow script's loop.
  static void let_end(const std::shared_ptr<ChildProcess>& process) { must(process->write_input("end\n")); }

  Sandbox sandbox;
  RecordingApp app;
};
using AppUpdateSlow = AppUpdate;

TEST_F(AppUpdate, InstallingHoldsUntilItIsCancelled) {
  EXPECT_EQ(call("stop_all_servers_for_update"),
            R"({"stopped":true,"remainingServerIds":[],"message":"실행 중인 서버가 없습니다."})");
  // With nothing to stop, the first call already holds the update, which is why the second is
  // refused while beginning the install is allowed.
  EXPECT_EQ(error_of(call("stop_all_servers_for_update")), k_in_progress);
  EXPECT_EQ(call("begin_app_update_install"), "true");
  EXPECT_EQ(phase(), Installing);

  EXPECT_EQ(call("cancel_app_update_install"), "true");
  EXPECT_EQ(phase(), Idle);
  EXPECT_EQ(call("begin_app_update_install"), "true");
  EXPECT_EQ(phase(), Installing);
}

TEST_F(AppUpdate, ARunningServerBlocksTheInstallationEvenBehindPoisonedLocks) {
  start("alpha", k_obedient_script);
  // Both guards are released by the unwinding exception, the case that would poison a lock; the
  // command must still find the running server.
  try {
    const auto update_lock = app.state().app_update_lock.lock();
    const auto table = app.state().running_servers.lock();
    throw std::runtime_error("poison");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(error_of(call("begin_app_update_install")),
            "실행 중인 서버가 있어 업데이트 설치를 시작할 수 없습니다.");
  EXPECT_EQ(phase(), Idle);
}

TEST_F(AppUpdate, ReportsEachServerAsSoonAsItEnds) {
  start("quick", k_obedient_script);
  const auto slow = start("slow", k_slow_script);
  auto stop = begin_stop();

  // Only "quick" can have caused this event, since "slow" runs until `let_end`.
  ASSERT_TRUE(wait_for([&] { return !app.events().empty(); }));
  EXPECT_EQ(must(find_server("quick")).status, "stopped");
  EXPECT_EQ(must(find_server("slow")).status, "running");
  EXPECT_EQ(error_of(call("begin_app_update_install")), k_in_progress);
  EXPECT_EQ(error_of(call("stop_all_servers_for_update")), k_in_progress);
  EXPECT_EQ(phase(), StoppingServers);

  let_end(slow);
  EXPECT_EQ(stop.get(), (StopAllServersResult{true, {}, "모든 서버를 안전하게 종료했습니다."}));
  EXPECT_EQ(phase(), Installing);
  // One line means that the server was asked once, however long the stop waited.
  EXPECT_EQ(sandbox.read("asked"), "stop\n");
  EXPECT_THAT(app.payloads("server-status"),
              ElementsAre(MatchesRegex(R"(\{"at":"[^"]+","serverId":"quick","status":"stopped"\})"),
                          HasSubstr("slow")));
}

TEST_F(AppUpdate, AServerThatItsWatcherTookOutIsNotReportedAgain) {
  const auto slow = start("slow", k_slow_script);
  auto stop = begin_stop();
  // Plays the watcher that has already removed the server: the stop still succeeds, but sends no
  // event.
  app.state().running_servers.lock()->clear();
  let_end(slow);

  EXPECT_TRUE(stop.get().stopped);
  EXPECT_THAT(app.events(), IsEmpty());
}

TEST_F(AppUpdateSlow, GivesUpAtTheLimitWithoutForcingAServer) {
  const auto slow = start("slow", k_slow_script);
  EXPECT_EQ(
      call("stop_all_servers_for_update", R"({"timeoutSeconds":0})"),
      R"({"stopped":false,"remainingServerIds":["slow"],"message":"제한 시간 안에 종료되지 않은 서버가 있어 )"
      R"(업데이트를 중단했습니다. 서버를 강제 종료하지 않았습니다."})");
  EXPECT_EQ(phase(), Idle);
  EXPECT_EQ(must(slow->try_wait()), std::nullopt);
  let_end(slow);
}

// A server that outlives the update's stop keeps its console; a script whose server has ended (a run.bat
// ending in `pause`) gets the end of its input and so ends too.
TEST_F(AppUpdate, TheStopEndsTheInputOfAScriptOnlyOnceItsServerHasEnded) {
  for (const bool server_ignores_stop : {true, false}) {
    SCOPED_TRACE(server_ignores_stop ? "the server ignores stop" : "the server stops");
    sandbox.add_server("alpha");
    must(store_server_status("alpha", "running"));
    const auto script = std::make_shared<PausingScript>(server_ignores_stop);
    *app.state().running_servers.lock() = {{"alpha", RunningServer{script}}};

    const StopAllServersResult result = must(stop_all_servers_and_wait(app.handle(), 2s));
    EXPECT_EQ(result.stopped, !server_ignores_stop) << result.message;
    EXPECT_EQ(script->is_input_closed_, !server_ignores_stop);
    EXPECT_EQ(script->received_, "stop\n");
  }
}

TEST(UpdateStopLimit, IsHeldBetweenFiveSecondsAndTwoMinutes) {
  EXPECT_EQ(update_stop_limit(std::nullopt), 60s);
  EXPECT_EQ(update_stop_limit(0), 5s);
  // The limit has to be applied before any conversion to a signed type: as a signed 64-bit number
  // this maximum would be -1 and end up at 5 s.
  EXPECT_EQ(update_stop_limit(UINT64_MAX), 120s);
}

TEST_F(AppUpdate, ACancelDuringTheStopIsNotOverridden) {
  const auto slow = start("slow", k_slow_script);
  auto stop = begin_stop();
  // The server ends after the cancel, so no id remains, yet `stopped` is false and the phase stays
  // Idle.
  must(call("cancel_app_update_install"));
  let_end(slow);

  EXPECT_EQ(stop.get(), (StopAllServersResult{false, {}, k_cancelled}));
  EXPECT_EQ(phase(), Idle);
}

TEST_F(AppUpdate, AServerThatRunsAgainPreventsTheInstallation) {
  const auto first_run = start("alpha", k_slow_script);
  auto stop = begin_stop();
  // The second run takes the id while the first is still ending; it is what remains when the first
  // has gone.
  start("alpha", k_obedient_script);
  let_end(first_run);

  EXPECT_EQ(stop.get(), (StopAllServersResult{false, {"alpha"}, k_cancelled}));
  EXPECT_EQ(phase(), Idle);
}

TEST_F(AppUpdate, ACancelledStopLeavesALaterOneAlone) {
  const auto first_run = start("alpha", k_slow_script);
  auto cancelled = begin_stop();
  must(call("cancel_app_update_install"));
  // Started after the first stop, so that the later one is the one to ask it. It reads that stop,
  // notes it in a file of its own and lives until a second line.
  const auto second_run = start("beta", R"(read line; : > beta-asked; read line)");
  auto later = begin_stop();

  let_end(first_run);
  // The cancelled stop returns while the later one still waits for "beta", and must not set the
  // phase back to Idle.
  EXPECT_EQ(cancelled.get(), (StopAllServersResult{false, {"beta"}, k_cancelled}));
  EXPECT_EQ(phase(), StoppingServers);

  // `begin_stop` returned on the note from "alpha"; "beta" may not have read its stop yet, and
  // would take the line from `let_end` for it.
  ASSERT_TRUE(wait_for([&] { return sandbox.exists("beta-asked"); }));
  let_end(second_run);
  EXPECT_TRUE(later.get().stopped);
  EXPECT_EQ(phase(), Installing);
}

class UnreadableProcess final : public ChildProcess {
 public:
  bool has_input() const override { return false; }
  // Throws, so a stop that writes without asking `has_input` first fails the test.
  Result<> write_input(std::string_view) override { throw std::logic_error("there is no input"); }
  Result<std::optional<int>> wait_for(std::chrono::milliseconds) override { return fail("cause"); }
  Result<> terminate() override { return {}; }
  Result<> kill() override { return {}; }
};

TEST_F(AppUpdate, AProcessWhoseStateCannotBeReadEndsTheStop) {
  // Waiting here makes sure that the process is gone before the stop begins, so its end is
  // recorded even though "odd" fails.
  ASSERT_TRUE(must(start("ended", "exit")->wait_for(30s)));
  (*app.state().running_servers.lock())["odd"] = {.process = std::make_shared<UnreadableProcess>()};

  EXPECT_EQ(must(stop_all_servers_for_update(app.handle(), std::nullopt)),
            (StopAllServersResult{false, {"odd"}, "서버 프로세스 상태를 확인하지 못했습니다: cause"}));
  EXPECT_EQ(phase(), Idle);
  EXPECT_EQ(must(find_server("ended")).status, "stopped");
}

TEST_F(AppUpdate, DescribesThePortableBuildAndOpensItsDownloadPage) {
  const ScopedVariable site("EMBERKEEP_SITE", "http://127.0.0.1:9");
  const auto environment_with_key = [](const char* key) {
    return must(
        RecordingApp({.updater = {.pubkey = key}}).call(app_update_commands(), "get_app_update_environment"));
  };
  EXPECT_EQ(environment_with_key("key"),
            R"({"distributionMode":"portable","canInstallUpdates":false,"signatureConfigured":true,)"
            R"("updateEndpoint":"http://127.0.0.1:9/updates/stable/latest.json",)"
            R"("downloadPage":"http://127.0.0.1:9/#download"})");
  // A key of blanks alone counts as no key.
  EXPECT_THAT(environment_with_key("  "), HasSubstr(R"("signatureConfigured":false)"));

  const FakeOpener opener(sandbox);
  EXPECT_EQ(call("open_app_download_page"), "true");
  EXPECT_THAT(opener.opened(), ElementsAre("http://127.0.0.1:9/#download"));
  const FakeOpener failing_opener(sandbox, 3);
  EXPECT_THAT(error_of(call("open_app_download_page")), StartsWith("다운로드 페이지를 열지 못했습니다: "));
}

}  // namespace
}  // namespace emberkeep::test
