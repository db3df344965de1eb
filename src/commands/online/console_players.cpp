/*
 * Works out who is on a server from its console text, in two ways: from the reply to a player list
 * request, which carries the count and the limit itself, or from the run log, by replaying join
 * and leave lines. Both cut each line down to its message first, since the patterns are anchored
 * at the start. Without a usable reply or a startup line the result is empty, not a count of zero.
 */
#include "commands/online/console_players.h"

#include <re2/re2.h>

#include <map>

#include "commands/models/text.h"
#include "commands/storage/time_stamps.h"

namespace emberkeep {
namespace {

std::vector<OnlinePlayer> players_named(std::string_view comma_separated_names) {
  std::vector<OnlinePlayer> players;
  for (const std::string_view name : split(comma_separated_names, ",")) {
    if (!is_blank(name)) players.push_back({.name = std::string(trim(name))});
  }
  return players;
}

std::vector<OnlinePlayer> replay_joins_and_leaves(std::string_view text) {
  static LazyRE2 identified{"(?i)^UUID of player ([A-Za-z0-9_.-]{1,32}) is ([0-9a-f-]{32,36})"};
  static LazyRE2 joined{"(?i)^([A-Za-z0-9_.-]{1,32}) joined the game"};
  static LazyRE2 left{"(?i)^([A-Za-z0-9_.-]{1,32}) left the game"};

  // UUID lines come apart from joins, so they are kept by name; they outlast a leave, and a player
  // who returns without a new one still gets the old one.
  std::map<std::string, std::optional<std::string>> uuids;
  std::map<std::string, OnlinePlayer> present;
  std::string name;
  std::string uuid;
  for (const std::string_view line : split_lines(text)) {
    const std::string message = console_line_message(line);
    if (RE2::PartialMatch(message, *identified, &name, &uuid)) {
      uuids[name] = uuid;
    } else if (RE2::PartialMatch(message, *joined, &name)) {
      // Without an earlier UUID line the look-up adds an empty entry and the player has no UUID; a
      // repeated join replaces the player instead of adding a second.
      present[name] = {.name = name, .uuid = uuids[name]};
    } else if (RE2::PartialMatch(message, *left, &name)) {
      present.erase(name);
    }
  }

  std::vector<OnlinePlayer> players;
  for (auto& [_, player] : present) players.push_back(std::move(player));
  return players;
}

}  // namespace

std::string console_line_message(std::string_view line) {
  constexpr std::string_view k_prefix_end = "]: ";
  std::string message = strip_ansi_escapes(line);
  // Only the first match is cut: "[12:00:00] [Server thread/INFO]: Ann joined the game" becomes
  // "Ann joined the game", and a later "]: " stays in the message.
  if (const size_t found = message.find(k_prefix_end); found != std::string::npos) {
    message.erase(0, found + k_prefix_end.size());
  }
  return message;
}

std::optional<OnlinePlayers> players_from_list_reply(std::string_view text) {
  static LazyRE2 reply{
      R"((?i)^There\s+(?:are|is)\s+(\d+)\s+of\s+a\s+max\s+of\s+(\d+)\s+players?\s+online:?\s*(.*)$)"};

  std::string online_digits;
  std::string limit_digits;
  std::string names;
  for (const std::string_view line : split_lines(text)) {
    if (!RE2::PartialMatch(console_line_message(line), *reply, &online_digits, &limit_digits, &names))
      continue;

    const auto online = parse_integer<uint64_t>(online_digits);
    const auto limit = parse_integer<uint64_t>(limit_digits);
    // Digits alone do not ensure a number: when one of the two does not parse, the search ends
    // here instead of trying later lines.
    if (!online || !limit) return std::nullopt;
    return OnlinePlayers{
        .known = true,
        .online = online,
        .max_players = limit,
        .players = players_named(names),
        .source = "server_list",
        .checked_at = now_rfc3339(),
        .message = "서버 콘솔에서 현재 접속자 " + std::to_string(*online) + "명을 확인했습니다."};
  }
  return std::nullopt;
}

std::optional<OnlinePlayers> players_from_run_log(std::string_view text) {
  if (!text.contains("Done (") && !text.contains("Done!")) return std::nullopt;

  std::vector<OnlinePlayer> players = replay_joins_and_leaves(text);
  // Counted before the list is moved into the result.
  const size_t count = players.size();
  return OnlinePlayers{
      .known = true,
      .online = count,
      .players = std::move(players),
      .source = "console_events",
      .checked_at = now_rfc3339(),
      .message = "현재 실행 기록에서 접속자 " + std::to_string(count) + "명을 확인했습니다."};
}

}  // namespace emberkeep
