/*
 * Turns the JSON state that a map plugin serves over HTTP into an OnlinePlayers record.
 * ask_map_plugin checks the status, fetches and parses the body, and hands it to
 * players_from_map_plugin, which works on the parsed value alone. A failure on the way ends as an
 * empty optional and not as an error, so the caller can go on to another source.
 */
#include "commands/online/map_players.h"

#include "commands/models/json_lookup.h"
#include "commands/models/text.h"
#include "commands/storage/time_stamps.h"
#include "platform/http_client.h"

namespace emberkeep {
namespace {

// Bounds the connect and the request alike; get_online_players waits for this call, so a longer
// limit delays its whole answer when the plugin stays silent.
constexpr std::chrono::milliseconds k_state_time_limit{900};

using Keys = std::initializer_list<const char*>;

/// The first of these members that is a text and not blank, trimmed.
std::optional<std::string> first_text_member(const Json& object, Keys keys) {
  // The order of the keys is their priority: with {"uuid", "id"}, a blank "uuid" still falls
  // through to "id".
  for (const char* key : keys) {
    const auto text = text_of(member(object, key));
    if (text && !is_blank(*text)) return std::string(trim(*text));
  }
  return std::nullopt;
}

/// The first of these members that is a whole number and not negative.
std::optional<uint64_t> first_count_member(const Json& object, Keys keys) {
  for (const char* key : keys) {
    // Only integers parsed without a sign pass, so 3 counts while -1 and 3.0 move on to the next
    // key.
    if (const Json& count = member(object, key); count.is_number_unsigned()) return count.get<uint64_t>();
  }
  return std::nullopt;
}

std::optional<double> coordinate(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

}  // namespace

std::optional<OnlinePlayers> players_from_map_plugin(const Json& state) {
  const Json& entries = member(state, "players");
  if (!entries.is_array()) return std::nullopt;

  std::vector<OnlinePlayer> players;
  for (const Json& entry : entries) {
    auto name = first_text_member(entry, {"name"});
    // One entry without a usable name is dropped and the rest are kept.
    if (!name) continue;
    players.push_back({.name = *std::move(name),
                       .uuid = first_text_member(entry, {"uuid", "id"}),
                       .world = first_text_member(entry, {"world", "worldName"}),
                       .x = coordinate(member(entry, "x")),
                       .y = coordinate(member(entry, "y")),
                       .z = coordinate(member(entry, "z"))});
  }

  // The plugin's own count goes before the number of named entries, so the two can differ:
  // "online": 5 with three named players gives 5, and without a count member the result is 3.
  const uint64_t count = first_count_member(state, {"online", "onlinePlayers"}).value_or(players.size());
  return OnlinePlayers{
      .known = true,
      .online = count,
      .max_players = first_count_member(state, {"maxPlayers", "maximumPlayers"}),
      .players = std::move(players),
      .source = "emberkeep_map",
      .checked_at = now_rfc3339(),
      .message = "EmberkeepMap에서 현재 접속자 " + std::to_string(count) + "명을 확인했습니다."};
}

std::optional<OnlinePlayers> ask_map_plugin(const MapPluginStatus& plugin) {
  if (!plugin.installed || !plugin.enabled) return std::nullopt;

  auto client =
      HttpClient::create({.limits = {.connect = k_state_time_limit, .request = k_state_time_limit}});
  if (!client) return std::nullopt;
  const auto body = client->get(std::string(trim_characters(plugin.local_url, "/")) + "/api/state");
  if (!body) return std::nullopt;
  const auto state = parse_json(*body);
  return state ? players_from_map_plugin(*state) : std::nullopt;
}

}  // namespace emberkeep
