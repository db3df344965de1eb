/*
 * Gathers four player lists of one server from the JSON files in its folder. list_player_overview
 * resolves the server and runs read_player_list over each file, which keeps the elements that
 * player_entry_from_json can read. The files are independent of each other, so a broken one
 * empties only its own list.
 */
#include "commands/online/player_overview.h"

#include "commands/models/json_lookup.h"
#include "commands/storage/registry.h"
#include "platform/files.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

std::optional<PlayerEntry> player_entry_from_json(const Json& element) {
  auto name = text_of(member(element, "name"));
  if (!name) return std::nullopt;
  // "uuid" is taken whenever the member exists, even if it holds no text; "id" is read only when
  // "uuid" is absent.
  return PlayerEntry{.name = *std::move(name),
                     .uuid = text_of(member(element, element.contains("uuid") ? "uuid" : "id"))};
}

std::vector<PlayerEntry> read_player_list(const Path& file) {
  const auto list = parse_json(read_file(file).value_or(""));
  if (!list) return {};

  std::vector<PlayerEntry> players;
  for (const Json& element : elements_of(*list)) {
    // An element without a text name is skipped, and the ones after it are still read.
    if (auto entry = player_entry_from_json(element)) players.push_back(*std::move(entry));
  }
  return players;
}

}  // namespace

Result<PlayerOverview> list_player_overview(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path folder = path_from_utf8(server.path);
  return PlayerOverview{.known = read_player_list(folder / "usercache.json"),
                        .ops = read_player_list(folder / "ops.json"),
                        .whitelist = read_player_list(folder / "whitelist.json"),
                        .banned = read_player_list(folder / "banned-players.json")};
}

}  // namespace emberkeep
