/*
 * Checks who is reported as playing on a server, from stopped to running, and the overview of
 * known, op, whitelisted and banned players. A fake server writes joins and leaves to its console
 * log, which is the first source; the list command is tried when the log has no start marker.
 * Tests replace or move that log to force one source or the other.
 */
#include "commands/online/online_players.h"

#include <gmock/gmock.h>

#include "commands/online/commands.h"
#include "commands/server/console_log.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "commands/storage/registry.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/fake_server/fake_server.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre, testing::Field, testing::StartsWith;

class Players : public testing::Test {
 protected:
  /// Starts a server on which Alex and Steve play and which Eve has left.
  ServerInstance start_busy_server(const std::string& options = "") {
    const ServerInstance server = add_fake_server(
        sandbox, "alpha", options + "\non-start=fake join Steve;fake join Eve;fake join Alex;fake leave Eve");
    sandbox.write("servers/alpha/server.properties", "max-players=7\n");
    must(start_server(app.handle(), server.id));
    // Eve's leaving is the last scripted event, so once it is in the log the three joins are there
    // as well.
    EXPECT_TRUE(wait_for_console(server, "Eve left the game"));
    return server;
  }

  Sandbox sandbox;
  RecordingApp app;
};

auto named(const std::string& name) {
  return Field(&OnlinePlayer::name, name);
}

TEST_F(Players, NobodyIsOnAServerWithoutAProcessWhateverItsStatusAndLogSay) {
  const ServerInstance server = sandbox.add_server("alpha");
  // The stored status and the log both claim a running server with Steve on it. Without a process
  // neither counts.
  must(store_server_status("alpha", "running"));
  sandbox.write(console_log_path(server.path), "Done!\nSteve joined the game\n");

  EXPECT_THAT(
      must(app.call(online_commands(), "get_online_players", R"({"serverId":"alpha"})")),
      StartsWith(R"({"known":true,"online":0,"maxPlayers":null,"players":[],"source":"server_stopped",)"));
  EXPECT_EQ(error_of(get_online_players(app.state(), "other")), "서버를 찾을 수 없습니다.");
}

TEST_F(Players, AStartedServerIsAnsweredFromItsConsoleLogWithoutACommand) {
  const ServerInstance server = start_busy_server();

  const OnlinePlayers answer = must(get_online_players(app.state(), "alpha"));
  EXPECT_EQ(answer.source, "console_events");
  EXPECT_EQ(answer.online, 2);
  EXPECT_EQ(answer.max_players, 7);
  ASSERT_THAT(answer.players, ElementsAre(named("Alex"), named("Steve")));
  EXPECT_TRUE(answer.players[0].uuid);

  // This command serves as an end mark: once its echo is in the log, the server has read all
  // earlier input. The input being just this line proves that no list command was sent before it.
  must(send_command(app.state(), "alpha", "say end"));
  ASSERT_TRUE(wait_for_console(server, "[Server] end"));
  EXPECT_EQ(received_input(server), "say end\n");
}

TEST_F(Players, TheRunLogIsReadAcrossItsMovedOlderPart) {
  const ServerInstance server = start_busy_server();
  // The start marker and the joins are now in the older part and Alex's leaving is in the new one.
  // Reading the new part alone would give no answer, the old part alone would still show Alex.
  must(rename_path(console_log_path(server.path), rotated_console_log_path(server.path)));
  sandbox.write(console_log_path(server.path), "[12:00:01] [Server thread/INFO]: Alex left the game\n");

  const OnlinePlayers answer = must(get_online_players(app.state(), "alpha"));
  EXPECT_EQ(answer.source, "console_events");
  EXPECT_THAT(answer.players, ElementsAre(named("Steve")));
}

TEST_F(Players, WithoutAStartMarkerTheServerIsAskedForItsList) {
  const ServerInstance server = start_busy_server();
  // Takes the start marker and the joins out of the log while the server keeps running, so a
  // replay has nothing to go on.
  must(reset_console_log(server.path));

  // On a loaded machine a reply can come too late; the page then asks again too.
  OnlinePlayers answer;
  ASSERT_TRUE(wait_for([&] { return (answer = must(get_online_players(app.state(), "alpha"))).known; }));
  EXPECT_EQ(answer.source, "server_list");
  EXPECT_EQ(answer.max_players, 7);
  // The order is that of the server's reply, not the sorted one that a replay gives.
  EXPECT_THAT(answer.players, ElementsAre(named("Steve"), named("Alex")));
}

TEST_F(Players, AnEarlierListReplyIsNotTakenForTheAnswer) {
  // The server does not answer the list command, so the reply written below is the one text that
  // could be mistaken for an answer.
  const ServerInstance server = start_busy_server("ignore=list");
  sandbox.write(console_log_path(server.path), "There are 5 of a max of 7 players online:\n");

  const OnlinePlayers answer = must(get_online_players(app.state(), "alpha"));
  EXPECT_FALSE(answer.known);
  EXPECT_EQ(answer.source, "unavailable");
  EXPECT_EQ(answer.online, std::nullopt);
}

TEST_F(Players, AConsoleThatTakesNoInputIsAnError) {
  const ServerInstance server = sandbox.add_server("alpha");
  // `exec <&-` closes the script's standard input, and the echo tells the test that this has
  // happened. The script ends once the file `end` appears, or after 300 rounds of 0.1 seconds,
  // about 30 seconds.
  sandbox.write_script("servers/alpha/start.sh",
                       "exec <&-; echo closed; for i in $(seq 300); do [ -e end ] && exit; sleep 0.1; done");
  must(start_server(app.handle(), "alpha"));
  ASSERT_TRUE(wait_for_console(server, "closed"));

  EXPECT_THAT(error_of(get_online_players(app.state(), "alpha")),
              StartsWith("플레이어 목록 명령을 보낼 수 없습니다: "));
  // Lets the script stop now instead of at the end of its loop.
  sandbox.write("servers/alpha/end", "");
}

TEST_F(Players, TheOverviewKeepsEachFilesEntriesAsTheyAreAndABadFileSpoilsNoOther) {
  sandbox.add_server("alpha");
  const auto overview = [&] {
    return must(app.call(online_commands(), "list_player_overview", R"({"serverId":"alpha"})"));
  };
  EXPECT_EQ(overview(), R"({"known":[],"ops":[],"whitelist":[],"banned":[]})");

  // Names are kept as written, blanks and all. A missing `uuid` is filled from `id`, but one that
  // is null stays null. Entries without a text as name are dropped.
  sandbox.write(
      "servers/alpha/usercache.json",
      R"([{"name":" b ","uuid":"u","id":"i"},{"name":"","id":"i"},{"name":"a","uuid":null,"id":"i"},{"name":1},{},2])");
  // Both equal entries are expected back: duplicates are not merged.
  sandbox.write("servers/alpha/whitelist.json", R"([{"name":"w"},{"name":"w"}])");
  sandbox.write("servers/alpha/banned-players.json", R"([{"name":"x","reason":"grief"}])");
  // An object in place of a list, text after the list, and a byte order mark before it. Each
  // empties `ops` and leaves the other three lists as they were.
  for (const char* bad :
       {R"({"op":{"name":"a"}})", R"([{"name":"a"}] x)", "\xef\xbb\xbf[{\"name\":\"a\"}]"}) {
    sandbox.write("servers/alpha/ops.json", bad);
    EXPECT_EQ(
        overview(),
        R"({"known":[{"name":" b ","uuid":"u"},{"name":"","uuid":"i"},{"name":"a","uuid":null}],"ops":[],)"
        R"("whitelist":[{"name":"w","uuid":null},{"name":"w","uuid":null}],"banned":[{"name":"x","uuid":null}]})");
  }
}

}  // namespace
}  // namespace emberkeep::test
