/*
 * Checks the answer of a map plugin, served by a local web server, and the choice between that
 * answer and the run log. The fixture sets a reply and asks for it in one step; the choice takes
 * the map's answer, the players from the log and the server folder.
 */
#include "commands/online/map_players.h"

#include <gmock/gmock.h>

#include "commands/online/console_players.h"
#include "commands/online/online_players.h"
#include "fixtures/services/loopback_server.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

class MapPlayers : public testing::Test {
 protected:
  std::optional<OnlinePlayers> ask(Reply reply) {
    plugin.route("/api/state", std::move(reply));
    return ask_map_plugin({.installed = true, .enabled = true, .local_url = plugin.url("/")});
  }

  LoopbackServer plugin{Scheme::Http};
};

TEST_F(MapPlayers, ReadsPlayersAndCountsUnderEitherName) {
  // A count of -1 and a limit of 2.5 are unusable, so the second name of each field is read: 4 and
  // 30. The name is trimmed, the empty `uuid` gives way to `id`, and the text in `z` is left out.
  // The other three entries have no usable name.
  const auto state =
      ask({.body = R"({"online":-1,"onlinePlayers":4,"maxPlayers":2.5,"maximumPlayers":30,"players":[
      {"name":" Alex ","uuid":"","id":"a1","worldName":"nether","x":1,"y":64.5,"z":"far"},
      {"name":" "},{"name":7},"Steve"]})"})
          .value();
  EXPECT_EQ(state.online, 4);
  EXPECT_EQ(state.max_players, 30);
  EXPECT_THAT(state.players, testing::ElementsAre(OnlinePlayer{
                                 .name = "Alex", .uuid = "a1", .world = "nether", .x = 1, .y = 64.5}));

  // Without a count in the reply, the usable players are counted: the empty entry does not add to
  // the 1.
  EXPECT_EQ(ask({.body = R"({"players":[{"name":"a"},{}]})"}).value().online, 1);
  EXPECT_FALSE(plugin.requests().front().headers.contains("user-agent"));
}

TEST_F(MapPlayers, AnUnusableOrLateAnswerIsNoAnswer) {
  const std::string state = R"({"players":[]})";
  EXPECT_FALSE(ask_map_plugin({.installed = true, .enabled = false, .local_url = plugin.url("/")}));
  EXPECT_THAT(plugin.requests(), testing::IsEmpty());

  // The body is a valid one, so the status alone must cause the refusal.
  EXPECT_FALSE(ask({.status = 404, .body = state}));
  EXPECT_FALSE(ask({.body = "<html>"}));
  EXPECT_FALSE(ask({.body = R"({"online":1,"players":{}})"}));
  EXPECT_FALSE(ask({.body = state, .delay = std::chrono::seconds(10)}));
}

TEST_F(MapPlayers, TheRunLogOverrulesAMapThatCountsOtherwise) {
  const Sandbox sandbox;
  // The first usable value wins: a space before the equals sign, a negative number and a word are
  // passed over, ` +30` is taken, and the 4 comes too late.
  sandbox.write("server.properties",
                "max-players =1\nmax-players=-2\nmax-players=x\r\n max-players= +30\r\nmax-players=4");
  const auto from_map = ask({.body = R"({"players":[{"name":"Alex","world":"end"}]})"});
  ASSERT_TRUE(from_map);
  const auto choose = [&](const char* log) {
    return choose_online_players(from_map, players_from_run_log(log), sandbox.root()).value();
  };

  EXPECT_EQ(choose("Starting"), from_map);
  // Log and map agree on who is there, so the map's answer stands, with the world that the log
  // does not tell.
  EXPECT_EQ(choose("Done!\nAlex joined the game"), from_map);

  const OnlinePlayers overruled = choose("Done!\nAlex joined the game\nSteve joined the game");
  EXPECT_EQ(overruled.source, "console_events");
  EXPECT_EQ(overruled.max_players, 30);
  EXPECT_EQ(overruled.message, "지도 상태와 차이가 있어 현재 서버 실행 기록을 사용했습니다. 접속자 2명");
}

}  // namespace
}  // namespace emberkeep::test
