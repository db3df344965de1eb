/*
 * Checks how players are read from console text in two ways: from the reply to a list command, and
 * by replaying the joins and leaves of a run's log. Most tests reduce the answer to one short line
 * with `summary` and compare that.
 */
#include "commands/online/console_players.h"

#include <gmock/gmock.h>

#include "commands/models/text.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

// Ends in a line break, so text appended to it starts a new log line.
const std::string k_done = "[12:00:00] [Server thread/INFO]: Done (1.0s)! For help, type \"help\"\n";
const std::string k_uuid = "069a79f4-44e9-4726-a5be-fca90e38aaf5";

/// "2/20 Alex,Steve", "2 Alex,Steve" without a limit, or "none".
std::string summary(const std::optional<OnlinePlayers>& answer) {
  if (!answer) return "none";
  std::vector<std::string> names;
  for (const OnlinePlayer& player : answer->players) names.push_back(player.name);
  const std::string limit = answer->max_players ? "/" + std::to_string(*answer->max_players) : "";
  return std::to_string(answer->online.value()) + limit + " " + join(names, ",");
}

TEST(ConsolePlayers, ReadsTheFirstListReply) {
  // Letter case, colour codes and a missing colon do not matter, and blank names are dropped while
  // the count stays: `b, ,a` gives two names beside a count of 3. The large number is 2^64, one
  // more than 64 bits hold; that reply gives no answer, and the valid one after it is not used
  // instead.
  const std::pair<const char*, const char*> cases[] = {
      {"[12:00:00 INFO]: There are 0 of a max of 20 players online: \n", "0/20 "},
      {"there IS 1 of a max of 1 player online Steve", "1/1 Steve"},
      {"\x1b[32m[12:00:00 INFO]\x1b[m: \x1b[0;33mThere are 3 of a max of 9 players online: b, ,a \x1b[m\r\n",
       "3/9 b,a"},
      {"x\nThere are 1 of a max of 5 players online: a\nThere are 2 of a max of 5 players online: a, b",
       "1/5 a"},
      {"There are 18446744073709551616 of a max of 5 players online\nThere are 1 of a max of 5 players "
       "online",
       "none"},
      {"[12:00:00 INFO]: <Eve> There are 9 of a max of 9 players online: x", "none"},
      {"[12:00:00 INFO]: <Eve> ]: There are 9 of a max of 9 players online: x", "none"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(summary(players_from_list_reply(text)), expected) << text;
}

TEST(ConsolePlayers, ReplaysJoinsAndLeavesOnceTheServerHasStarted) {
  // Without a start marker there is no answer, but with one a join logged before it counts as
  // well. Alex leaves without having joined, which changes nothing. Names sort by byte value,
  // capitals first, and `Bob` and `bob` are two players.
  const std::pair<std::string, const char*> cases[] = {
      {"Steve joined the game\n", "none"},
      {"Done!", "0 "},
      {k_done + "Steve joined the game\nSteve left the game\nSteve joined the game\nAlex left the game",
       "1 Steve"},
      {"bob joined the game\n" + k_done + "Zed JOINED THE GAME\r\nBob joined the game", "3 Bob,Zed,bob"},
      {k_done + "[12:00:01] [Server thread/INFO] [minecraft/MinecraftServer]: \x1b[93m.Bed_1 joined the "
                "game\x1b[0m",
       "1 .Bed_1"},
  };
  for (const auto& [log, expected] : cases) EXPECT_EQ(summary(players_from_run_log(log)), expected) << log;
}

TEST(ConsolePlayers, ChatNeverCountsAsAJoinOrALeave) {
  for (const std::string chat :
       {"<Eve> ", "[Not Secure] <Eve> ", "<Eve> [12:00:00 INFO]: ", "* Eve ", "[Eve] "}) {
    const std::string said = "\n[12:00:02 INFO]: " + chat;
    // Eve joins truly, then says that Steve joined and that she left. Believing the first would
    // add Steve, believing the second would drop Eve.
    const std::string log = k_done + "[12:00:01 INFO]: Eve joined the game" + said + "Steve joined the game" +
                            said + "Eve left the game";
    EXPECT_EQ(summary(players_from_run_log(log)), "1 Eve") << chat;
  }
}

TEST(ConsolePlayers, OnlyAUuidThatTheServerNamedBeforeTheJoinCounts) {
  // The separator puts each entry on a log line of its own. Steve's UUID comes once in chat and
  // once after his join, so he is left without one.
  const std::string log =
      join(std::vector<std::string>{k_done, "UUID of player Alex is " + k_uuid, "Alex joined the game",
                                    "<Alex> UUID of player Steve is " + k_uuid, "Steve joined the game",
                                    "UUID of player Steve is " + k_uuid},
           "\n[12:00:01 INFO]: ");
  EXPECT_THAT(
      players_from_run_log(log).value().players,
      testing::ElementsAre(OnlinePlayer{.name = "Alex", .uuid = k_uuid}, OnlinePlayer{.name = "Steve"}));
}

}  // namespace
}  // namespace emberkeep::test
