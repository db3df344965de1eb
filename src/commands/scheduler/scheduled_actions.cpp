#include "commands/scheduler/scheduled_actions.h"

#include <algorithm>
#include <string_view>
#include <thread>
#include <tuple>

#include "commands/models/text.h"
#include "commands/online/console_players.h"
#include "commands/scheduler/scheduled_backup.h"
#include "commands/server/console_log.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "commands/server/stop_server.h"
#include "commands/storage/registry.h"
#include "platform/files.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// How the server says that it has saved its world: "Saved the game" since Minecraft 1.13, "Saved the world"
/// before.
constexpr std::string_view k_saved_texts[] = {"Saved the game", "Saved the world"};

/// The least time from the flush to the copy, as when no confirmation is awaited.
constexpr std::chrono::milliseconds k_least_save_pause{750};

/// Where the console log stood: the length of its current file.
uint64_t console_log_end(const Path& server_folder) {
  return file_size_bytes(console_log_path(server_folder)).value_or(0);
}

/// Whether a line of `text` is the server's own word that it saved, in either console shape; a chat line
/// ("<name> Saved the game") is not.
bool confirms_save(std::string_view text) {
  for (const std::string_view line : split_lines(text)) {
    const std::string message = console_line_message(line);
    for (const std::string_view saved : k_saved_texts) {
      if (message.starts_with(saved)) return true;
    }
  }
  return false;
}

/// Whether the console log gained a confirmation after `end`. A current file shorter than `end` was moved
/// aside meanwhile: the rest of the older part counts then, and all of the new one.
bool saved_since(const Path& server_folder, uint64_t end) {
  const std::string current = read_file(console_log_path(server_folder)).value_or("");
  if (current.size() >= end) return confirms_save(std::string_view(current).substr(end));
  const std::string older = read_file(rotated_console_log_path(server_folder)).value_or("");
  const std::string_view rest =
      older.size() >= end ? std::string_view(older).substr(end) : std::string_view();
  return confirms_save(rest) || confirms_save(current);
}

bool wait_for_save(const Path& server_folder, uint64_t end, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + std::max(limit, k_least_save_pause);
  while (!saved_since(server_folder, end)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

Result<RunningBackup> back_up(const AppHandle& app, const ScheduleEntry& entry) {
  if (is_server_running(app.state(), entry.server_id)) {
    return back_up_running_server(app, entry.server_id, entry.backup_kind);
  }
  EK_TRY_ASSIGN(std::string kind,
                make_scheduled_backup(app.state(), entry.server_id, entry.backup_kind, false));
  return RunningBackup{.kind = std::move(kind)};
}

Result<std::string> start(const AppHandle& app, const ScheduleEntry& entry) {
  if (is_server_running(app.state(), entry.server_id)) {
    return "서버가 이미 실행 중이어서 시작 작업을 건너뛰었습니다.";
  }
  EK_TRY(start_server_holding_mark(app, entry.server_id));
  return "서버를 시작했습니다.";
}

Result<> stop_gracefully(const AppHandle& app, const ScheduleEntry& entry) {
  const auto limit = std::chrono::seconds(
      std::min<uint64_t>(entry.shutdown_timeout_seconds, std::chrono::seconds::max().count()));
  EK_TRY(stop_server_gracefully(app, entry.server_id, limit));
  return {};
}

Result<std::string> stop(const AppHandle& app, const ScheduleEntry& entry) {
  EK_TRY(stop_gracefully(app, entry));
  if (!entry.backup_after_stop) return "서버를 안전하게 종료했습니다.";
  EK_TRY(make_scheduled_backup(app.state(), entry.server_id, entry.backup_kind, false));
  return "서버를 안전하게 종료하고 백업했습니다.";
}

Result<std::string> restart(const AppHandle& app, const ScheduleEntry& entry) {
  if (!is_server_running(app.state(), entry.server_id)) return fail("재시작할 서버가 실행 중이 아닙니다.");
  EK_TRY(stop_gracefully(app, entry));
  if (entry.backup_after_stop) {
    EK_TRY(make_scheduled_backup(app.state(), entry.server_id, entry.backup_kind, false));
  }
  if (is_server_running(app.state(), entry.server_id)) {
    return fail("서버 종료가 확인되지 않아 재시작을 중단했습니다.");
  }
  EK_TRY(start_server_holding_mark(app, entry.server_id));
  return entry.backup_after_stop ? "서버 종료를 확인하고 백업한 뒤 다시 시작했습니다."
                                 : "서버 종료를 확인한 뒤 다시 시작했습니다.";
}

}  // namespace

Result<RunningBackup> back_up_running_server(const AppHandle& app, const std::string& server_id,
                                             const std::string& kind, std::chrono::milliseconds limit) {
  AppState& state = app.state();
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  if (const auto off = send_command(state, server_id, "save-off"); !off) {
    return fail(std::string(k_console_took_no_save) + " (" + off.error() + ")");
  }
  const uint64_t end = console_log_end(path_from_utf8(server.path));
  auto made = [&]() -> Result<RunningBackup> {
    if (const auto flush = send_command(state, server_id, "save-all flush"); !flush) {
      return fail(std::string(k_console_took_no_save) + " (" + flush.error() + ")");
    }
    // A server that never confirms is backed up all the same once the wait is over.
    const bool confirmed = wait_for_save(path_from_utf8(server.path), end, limit);
    EK_TRY_ASSIGN(std::string made_kind, make_scheduled_backup(state, server_id, kind, true));
    return RunningBackup{.kind = std::move(made_kind), .save_confirmed = confirmed};
  }();
  std::ignore = send_command(state, server_id, "save-on");
  return made;
}

Result<std::string> execute_scheduled_action(const AppHandle& app, const ScheduleEntry& entry) {
  switch (entry.action) {
    case ScheduleAction::Start:
      return start(app, entry);
    case ScheduleAction::Stop:
      return stop(app, entry);
    case ScheduleAction::Restart:
      return restart(app, entry);
    case ScheduleAction::Backup:
      break;
  }
  EK_TRY_ASSIGN(const RunningBackup made, back_up(app, entry));
  std::string message = made.kind + " 백업을 만들었습니다.";
  if (!made.save_confirmed) message += std::string(" ") + k_save_not_confirmed;
  return message;
}

}  // namespace emberkeep
