/*
 * Finds out who is on a server, trying the quiet sources before the one that writes to the
 * console. get_online_players settles a stopped server at once, then reads the run's log, asks the
 * map plugin, and lets choose_online_players pick between the two. Only when that gives nothing
 * does ask_console send "list", wait, and look for the reply in what the log gained. The log's
 * size must therefore be taken before the command is sent.
 */
#include "commands/online/online_players.h"

#include <thread>

#include "commands/models/text.h"
#include "commands/models/utf8.h"
#include "commands/online/console_players.h"
#include "commands/online/map_players.h"
#include "commands/plugins/map_plugin_status.h"
#include "commands/server/console_log.h"
#include "commands/server/running_servers.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr std::chrono::milliseconds k_list_reply_wait{850};

/// What is on disk about the server's map plugin; an error counts as no plugin.
MapPluginStatus map_plugin_status(const std::string& server_id) {
  return read_dynmap_status(server_id).value_or(MapPluginStatus{.installed = false});
}

/// The current console log alone: what was written since an earlier size of it lies at its end, unless it
/// was moved aside meanwhile, and then the whole of it is new.
std::string current_console_text(const Path& server_folder) {
  return to_utf8_lossy(read_file(console_log_path(server_folder)).value_or(""));
}

/// False when the server has no console (any more) to write to.
Result<bool> send_list_command(AppState& state, const std::string& server_id) {
  // What lock() returns lives until this function ends, so it covers both the lookup and the write
  // and is gone before ask_console sleeps.
  const auto servers = state.running_servers.lock();
  const auto entry = servers->find(server_id);
  // The server can stop between the check in get_online_players and this lookup, so a missing
  // entry is an ordinary false and not an error.
  if (entry == servers->end() || !entry->second.process->has_input()) return false;

  if (const auto written = entry->second.process->write_input("list\n"); !written) {
    return fail("플레이어 목록 명령을 보낼 수 없습니다: " + written.error());
  }
  return true;
}

/// Only what the console log gained after its first `known_size` bytes can be the reply.
Result<OnlinePlayers> ask_console(AppState& state, const ServerInstance& server, size_t known_size) {
  EK_TRY_ASSIGN(const bool sent, send_list_command(state, server.id));
  // One fixed sleep is followed by one read: a reply that reaches the log later is not seen, and
  // the run log decides instead. Without a sent command there is nothing to wait for.
  if (sent) std::this_thread::sleep_for(k_list_reply_wait);

  const Path folder = path_from_utf8(server.path);
  const std::string current = current_console_text(folder);
  // With a known_size of 5000 and a text of 5200, the last 200 bytes are searched; with a text of
  // 300 the offset falls back to 0. The check also keeps substr from throwing on an offset past
  // the end.
  const std::string_view gained =
      std::string_view(current).substr(known_size <= current.size() ? known_size : 0);
  if (auto reply = players_from_list_reply(gained)) return *std::move(reply);

  // The run log is read afresh, as the server may have finished starting during the wait. The map
  // plugin is not asked again, so an empty log answer leads straight to "unknown".
  return choose_online_players(std::nullopt, players_from_run_log(read_whole_console_log(folder)), folder)
      .value_or(players_unknown(
          "서버는 실행 중이지만 현재 접속자 수를 확인할 수 없습니다. 잠시 뒤 다시 확인해 주세요."));
}

}  // namespace

Result<OnlinePlayers> get_online_players(AppState& state, const std::string& server_id) {
  // Looked up first, so that an unknown id fails instead of being reported as a stopped server.
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  if (!is_server_running(state, server_id)) return players_when_stopped();

  const Path folder = path_from_utf8(server.path);
  // Measured before anything else is read; a log that has no readable size counts as 0, which
  // makes its whole text new for ask_console.
  const size_t known_size = file_size_bytes(console_log_path(folder)).value_or(0);
  const auto from_run_log = players_from_run_log(read_whole_console_log(folder));
  const auto from_map = ask_map_plugin(map_plugin_status(server_id));
  if (auto chosen = choose_online_players(from_map, from_run_log, folder)) return *std::move(chosen);
  return ask_console(state, server, known_size);
}

std::optional<OnlinePlayers> choose_online_players(std::optional<OnlinePlayers> from_map,
                                                   std::optional<OnlinePlayers> from_run_log,
                                                   const Path& server_folder) {
  // On equal counts the map's answer is kept, since it can carry ids, worlds and coordinates. Map
  // 3 and log 3 give the map's record, map 2 and log 3 the log's. Without a log answer, from_map
  // is returned even when it is empty.
  if (!from_run_log || (from_map && from_map->online == from_run_log->online)) return from_map;

  // The run log knows no player limit, so it is filled in from the settings here.
  from_run_log->max_players = read_max_players(server_folder);
  from_run_log->checked_at = now_rfc3339();
  if (from_map) {
    from_run_log->message = "지도 상태와 차이가 있어 현재 서버 실행 기록을 사용했습니다. 접속자 " +
                            std::to_string(from_run_log->players.size()) + "명";
  }
  return from_run_log;
}

std::optional<uint64_t> read_max_players(const Path& server_folder) {
  constexpr std::string_view k_key = "max-players=";
  const std::string properties = read_text_file(server_folder / "server.properties").value_or("");
  for (const std::string_view line : split_lines(properties)) {
    const std::string_view setting = trim(line);
    // The key includes the equals sign and must begin the trimmed line, so "#max-players=20" does
    // not match.
    if (!setting.starts_with(k_key)) continue;
    // A value that is no number does not end the search: "max-players=abc" followed by
    // "max-players=20" gives 20.
    if (const auto limit = parse_integer<uint64_t>(trim(setting.substr(k_key.size())))) return limit;
  }
  return std::nullopt;
}

OnlinePlayers players_when_stopped() {
  return {.known = true,
          .online = 0,
          .source = "server_stopped",
          .checked_at = now_rfc3339(),
          .message = "서버가 꺼져 있어 접속 중인 플레이어가 없습니다."};
}

OnlinePlayers players_unknown(std::string message) {
  // The count keeps its default here, so a reader must look at `known` before using it.
  return {
      .known = false, .source = "unavailable", .checked_at = now_rfc3339(), .message = std::move(message)};
}

}  // namespace emberkeep
