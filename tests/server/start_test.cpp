/*
 * Starts servers in a sandbox, with a fake server or with small shell scripts that stand for Java,
 * and checks what is launched, what is refused and what the records say afterwards. A short-lived
 * script prints its own arguments or surroundings, so the first line after the banner shows the
 * launch itself. Later tests list servers whose stored status or port is out of date and check the
 * repair.
 */
#include <future>

#include "commands/models/runtime_config.h"
#include "commands/server/commands.h"
#include "server/server_test.h"

namespace emberkeep::test {
namespace {

constexpr const char* k_nothing_to_launch = "실행할 server.jar 또는 실행 스크립트가 없습니다.";

class Start : public ServerTest {
 protected:
  /// Launch settings for "alpha" whose Java reports `version` and otherwise prints its arguments.
  Path choose_java(const std::string& version) {
    // Asked for -version it prints, for example, version "17.0.1"; with other arguments it prints
    // "java" and those arguments, so the console log shows the command line that was used.
    const Path java = sandbox.write_script(
        "jdk/bin/java", "[ \"$1\" = -version ] && echo 'version \"" + version + "\"' || echo \"java $*\"");
    sandbox.write("servers/alpha/runtime.json", serialize_runtime_config({.java_path = java, .ram_mb = 64}));
    return java;
  }

  /// The first line that a short-lived launch of "alpha" prints.
  std::string first_line_of_run() {
    must(start_server(app.handle(), "alpha"));
    EXPECT_TRUE(wait_until_ended());
    return console().at(1);
  }

  std::string refusal() { return error_of(start_server(app.handle(), "alpha")); }
};

TEST_F(Start, AWholeRunThroughTheCommandTable) {
  const ServerInstance server = add_fake_server(sandbox);
  const auto call = [&](const std::string& name, const std::string& more_arguments = "") {
    // The JSON object is left open after serverId, so further arguments have to begin with a
    // comma.
    return must(app.call(server_commands(), name, R"({"serverId":"alpha")" + more_arguments + "}"));
  };

  const auto started = must(read_json_text<ServerInstance>(call("start_server")));
  EXPECT_EQ(started.status, "running");
  EXPECT_TRUE(started.last_started_at);
  EXPECT_EQ(call("running_server_count"), "1");
  // The raw strings keep the escapes for the JSON reader, which turns them into real line breaks;
  // the first would otherwise reach the server as two commands.
  for (const char* smuggled : {R"( say 안녕\nlist)", R"(say a\rstop)", R"(\n)", R"(list\r\n)"}) {
    EXPECT_EQ(error_of(app.call(server_commands(), "send_command",
                                R"({"serverId":"alpha","commandLine":")" + std::string(smuggled) + "\"}")),
              "명령은 한 줄로 입력하세요. 줄바꿈 문자는 보낼 수 없습니다.")
        << smuggled;
  }
  EXPECT_EQ(call("send_command", R"(,"commandLine":" say 안녕")"), "true");
  EXPECT_EQ(call("send_command", R"(,"commandLine":"list")"), "true");
  ASSERT_TRUE(wait_for_console(server, "players online"));
  EXPECT_THAT(call("read_console_log", R"(,"maxLines":2)"),
              testing::MatchesRegex(R"(\["[^"]*\[Server\] 안녕","[^"]*There are 0 of a max of 20[^"]*"\])"));

  EXPECT_THAT(call("stop_server"), HasSubstr(R"("status":"stopped")"));
  EXPECT_FALSE(is_fake_server_alive(server));
  // The refused lines left nothing here, the leading space of " say" is kept, and the stop typed
  // its own command last.
  EXPECT_EQ(received_input(server), " say 안녕\nlist\nstop\n");
  EXPECT_THAT(console().front(), StartsWith("Emberkeep: 서버를 백그라운드에서 시작합니다."));
  EXPECT_THAT(console(), testing::Contains(EndsWith("! For help, type \"help\"")));
  EXPECT_THAT(console().back(), EndsWith("All dimensions are saved"));
  EXPECT_EQ(line_events(), console());
  EXPECT_THAT(status_events(), ElementsAre("running", "stopped"));
  EXPECT_EQ(call("delete_server"), "true");
  EXPECT_EQ(call("list_servers"), "[]");
}

TEST_F(Start, TwoStartsAtOnceLaunchOneProcess) {
  const ServerInstance server = add_fake_server(sandbox);
  // Either call may come first. Both answer "running" and send that status, but a single banner
  // line shows that one process was launched.
  auto other = std::async(std::launch::async, [&] { return start_server(app.handle(), "alpha"); });
  start(server);
  EXPECT_EQ(must(other.get()).status, "running");

  EXPECT_THAT(status_events(), ElementsAre("running", "running"));
  EXPECT_THAT(line_events(), testing::Contains(StartsWith("Emberkeep: ")).Times(1));
}

TEST_F(Start, RunsInAFolderWithAKoreanNameUnderAnyLocale) {
  const ServerInstance server = add_fake_server(sandbox, "서버");
  // C promises no more than ASCII and the second name is not a real locale, so the folder's name
  // must not depend on either. The stop ends each run so that the next turn launches anew.
  for (const char* locale : {"C", "xx_XX.UTF-8"}) {
    SCOPED_TRACE(locale);
    const ScopedVariable variable("LC_ALL", locale);
    start(server);
    must(stop_server(app.handle(), server.id));
  }
}

TEST_F(Start, PrefersTheJarThenRunShThenStartSh) {
  sandbox.add_server();
  const Path java = choose_java("17.0.1");
  // Each step adds a file of higher rank and leaves the lower ones in place, so the change of
  // output proves the order.
  sandbox.write("servers/alpha/start.sh", "echo start.sh");
  EXPECT_EQ(first_line_of_run(), "start.sh");

  sandbox.write("servers/alpha/run.sh", R"(echo "$JAVA_HOME" $(command -v java))");
  // For the Java at jdk/bin/java the script sees JAVA_HOME as jdk, two folders up, and finds that
  // same java first on its PATH.
  EXPECT_EQ(first_line_of_run(), sandbox.path("jdk").string() + " " + java.string());

  sandbox.write("servers/alpha/server.jar", "");
  EXPECT_EQ(first_line_of_run(),
            "java -Xms64M -Xmx64M -XX:+AlwaysPreTouch -Dfile.encoding=UTF-8 -jar server.jar nogui");
}

// A Java of 19 or later is told to write UTF-8 to the console whatever its code page; start.bat, which a user
// may run with another Java, keeps its own text.
TEST_F(Start, TheJarsStreamsAreUtf8OnJava19AndLater) {
  sandbox.add_server();
  choose_java("21.0.2");
  sandbox.write("servers/alpha/server.jar", "");
  EXPECT_EQ(first_line_of_run(),
            "java -Xms64M -Xmx64M -XX:+AlwaysPreTouch -Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 "
            "-Dstderr.encoding=UTF-8 -jar server.jar nogui");
}

TEST_F(Start, ARefusalChangesNothing) {
  EXPECT_EQ(refusal(), "서버를 찾을 수 없습니다.");
  sandbox.add_server("alpha", "paper", "1.20.5");
  sandbox.write("servers/alpha/logs/emberkeep-console.log", "last run\n");
  sandbox.write("servers/alpha/start.bat", "");
  EXPECT_EQ(refusal(), k_nothing_to_launch);

  sandbox.write("servers/alpha/server.jar", "");
  // The first case names a jar that is absent, and the server.jar beside it is not taken instead.
  // The second shows that blanks around the path are dropped. choose_java in the third also writes
  // runtime.json, but the loop writes it again before each refusal.
  const std::pair<RuntimeConfig, std::string> cases[] = {
      {{.jar_name = "other.jar"}, k_nothing_to_launch},
      {{.java_path = " /no/java "},
       "선택한 Java 실행 파일을 확인할 수 없습니다: /no/java\nJava 관리에서 경로를 다시 선택하세요."},
      {{.java_path = choose_java("17.0.1")},
       "Minecraft 1.20.5 서버에는 Java 21 이상이 필요합니다. 현재 선택된 Java는 17입니다."},
  };
  for (const auto& [config, error] : cases) {
    sandbox.write("servers/alpha/runtime.json", serialize_runtime_config(config));
    // A Java refusal goes on with where to choose another, and one that this machine has.
    const bool about_java = config.jar_name != "other.jar";
    EXPECT_THAT(refusal(), about_java ? testing::Matcher<std::string>(StartsWith(error + "\n"))
                                      : testing::Matcher<std::string>(testing::StrEq(error)));
  }
  sandbox.write("servers/alpha/runtime.json", "{}");
  EXPECT_THAT(refusal(), HasSubstr("ramMb"));

  app.state().app_update_phase = AppUpdatePhase::StoppingServers;
  EXPECT_EQ(refusal(), "Emberkeep 앱 업데이트를 준비하거나 설치하는 동안에는 서버를 시작할 수 없습니다.");

  // The old log survives because it is replaced only once a launch goes ahead.
  EXPECT_THAT(app.events(), IsEmpty());
  EXPECT_THAT(console(), ElementsAre("last run"));
}

TEST_F(Start, RefusesTheMachinesJava17ForAVersionThatNeeds21) {
  ServerInstance server = add_fake_server(sandbox);
  server.minecraft_version = "1.21";
  must(upsert_server(server));
  EXPECT_THAT(
      refusal(),
      StartsWith("Minecraft 1.21 서버에는 Java 21 이상이 필요합니다. 현재 선택된 Java는 17입니다.\n"));
}

TEST_F(Start, AJavaRefusalPointsAtTheSettingAndAtADetectedJavaThatFits) {
  sandbox.add_server("alpha", "paper", "1.21.11");
  sandbox.write("servers/alpha/server.jar", "");
  // This version goes to standard error and that of choose_java to standard output; the probe has
  // to read both.
  const Path fitting = sandbox.write_script("jdk-21/bin/java", "echo 'openjdk version \"21.0.5\"' >&2");
  const ScopedVariable java_home("JAVA_HOME", sandbox.path("jdk-21").string());
  // Without a Java on PATH the bare "java" used when no path is set cannot be found, which the
  // second refusal needs.
  const ScopedVariable no_java_on_path("PATH", sandbox.path("nothing").string());
  const std::string hint =
      "\n서버 설정 → 고급 실행 설정 → Java 실행 파일에서 Java 21 이상을 선택하세요."
      "\n감지된 Java 21: " +
      fitting.string();

  choose_java("17.0.1");
  EXPECT_EQ(refusal(),
            "Minecraft 1.21.11 서버에는 Java 21 이상이 필요합니다. 현재 선택된 Java는 17입니다." + hint);
  sandbox.write("servers/alpha/runtime.json", serialize_runtime_config({.ram_mb = 64}));
  EXPECT_EQ(refusal(),
            "선택한 Java 실행 파일을 확인할 수 없습니다: java\nJava 관리에서 경로를 다시 선택하세요." + hint);
}

TEST_F(Start, ProbesAScriptsJavaOnlyForForgeAndNeoForge) {
  for (const std::string core : {"forge", "neoforge"}) {
    sandbox.add_server("alpha", core);
    sandbox.write("servers/alpha/run.sh", "echo ran");
    // In a version such as 1.8.0_392 the number after "1." counts, so this is Java 8.
    choose_java("1.8.0_392");
    EXPECT_THAT(refusal(), HasSubstr("현재 선택된 Java는 8입니다.\n")) << core;
  }
  // The same run.sh now runs without a look at its Java, as only the core has changed.
  sandbox.add_server("alpha", "paper");
  EXPECT_EQ(first_line_of_run(), "ran");
}

TEST_F(Start, AFailedLaunchLeavesOnlyTheBanner) {
  sandbox.add_server();
  sandbox.write("servers/alpha/server.jar", "");
  // This Java answers the probe and is gone when the launch comes.
  sandbox.write_script(choose_java(""), R"(echo '"17"'; rm "$0")");

  EXPECT_THAT(refusal(), StartsWith("서버 실행에 실패했습니다: No such file"));
  EXPECT_THAT(console(), ElementsAre(StartsWith("Emberkeep: ")));
  EXPECT_EQ(stored_status(), "stopped");
  EXPECT_FALSE(is_running());
}

TEST_F(Start, ListingRepairsStatusesThatTheTableContradicts) {
  add_running(std::make_shared<StuckProcess>());
  must(store_server_status("alpha", "error"));
  // None of these servers is in the table. A status that claims a live process becomes "stopped";
  // "error" and the unknown "odd" claim none and stay.
  const std::map<std::string, std::string> repaired = {{"running", "stopped"},
                                                       {"starting", "stopped"},
                                                       {"stopping", "stopped"},
                                                       {"error", "error"},
                                                       {"odd", "odd"}};
  for (const auto& [before, after] : repaired) {
    must(store_server_status(sandbox.add_server(before).id, before));
  }
  const auto last_start = must(find_server("alpha")).last_started_at;

  const auto listed = must(list_servers(app.state()));
  EXPECT_EQ(listed, must(load_servers()));
  for (const auto& [before, after] : repaired) EXPECT_EQ(stored_status(before), after);
  EXPECT_EQ(stored_status(), "running");
  // The repair to "running" is no new start, so the time of the last one stays.
  EXPECT_EQ(must(find_server("alpha")).last_started_at, last_start);
}

TEST_F(Start, ListingTakesThePortWhereTheServerListens) {
  sandbox.add_server();
  // An edit made outside the application, as by the server's own administrator.
  sandbox.write("servers/alpha/server.properties", "motd=x\nserver-port=25599\n");
  EXPECT_EQ(must(list_servers(app.state())).at(0).port, 25599);
  EXPECT_EQ(must(find_server("alpha")).port, 25599);

  sandbox.write("servers/alpha/server.properties", "server-port=abc\n");
  // A port that is not a number leaves the stored one as it was.
  EXPECT_EQ(must(list_servers(app.state())).at(0).port, 25599);
}

TEST_F(Start, TheListIsRepairedEvenWhenTheRepairCannotBeSaved) {
  must(store_server_status(sandbox.add_server().id, "running"));
  // A folder where the temporary file would go makes every save fail, as a full disk would.
  sandbox.write("servers/servers.json.tmp/blocker", "");
  const auto listed = must(list_servers(app.state()));
  ASSERT_EQ(listed.size(), 1U);
  EXPECT_EQ(listed[0].status, "stopped");
  // The save failed, yet the listing gave its caller the right status; the next listing tries
  // again.
  EXPECT_EQ(stored_status(), "running");

  must(remove_tree(sandbox.path("servers/servers.json.tmp")));
  must(list_servers(app.state()));
  EXPECT_EQ(stored_status(), "stopped");
}

}  // namespace
}  // namespace emberkeep::test
