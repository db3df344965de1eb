#include "commands/scheduler/schedule_conflicts.h"

#include <cstdlib>

#include "commands/scheduler/schedule_entry_builder.h"
#include "commands/scheduler/schedule_store.h"
#include "commands/server/running_servers.h"

namespace emberkeep {
namespace {

/// The overlap message for two schedules whose next runs lie `distance` seconds apart, if they conflict.
std::optional<std::string> overlap_message(ScheduleAction stored, ScheduleAction candidate,
                                           int64_t distance) {
  using enum ScheduleAction;
  if (distance <= 300) {
    return std::string(action_word(stored)) + " 예약과 " + std::string(action_word(candidate)) +
           " 예약이 5분 이내에 겹칩니다.";
  }
  if (distance <= 1800 && stored == Restart && candidate == Restart) {
    return "같은 서버의 재시작 예약 간격이 30분보다 짧습니다.";
  }
  const bool backup_and_restart =
      (stored == Backup && candidate == Restart) || (stored == Restart && candidate == Backup);
  if (distance <= 600 && backup_and_restart) return "백업과 재시작 예약이 10분 이내에 겹칩니다.";
  return std::nullopt;
}

}  // namespace

Result<std::vector<ScheduleConflict>> check_schedule_conflicts(
    AppState& state, ScheduleRequest request, const std::optional<std::string>& exclude_schedule_id,
    const Instant& now) {
  EK_TRY_ASSIGN(const ScheduleEntry candidate, build_schedule_entry(std::move(request), now));
  EK_TRY_ASSIGN(const StoreSnapshot store, read_schedule_snapshot(state, now));

  std::vector<ScheduleConflict> conflicts;
  const bool is_running = is_server_running(state, candidate.server_id);
  if (is_running && candidate.action == ScheduleAction::Start) {
    conflicts.push_back({.type = "server_already_running",
                         .server_id = candidate.server_id,
                         .title = "이미 실행 중인 서버",
                         .message = "이미 실행 중인 서버에 시작 예약을 만들고 있습니다."});
  } else if (!is_running && candidate.action == ScheduleAction::Stop) {
    conflicts.push_back({.type = "server_already_stopped",
                         .server_id = candidate.server_id,
                         .title = "이미 정지된 서버",
                         .message = "현재 정지된 서버에 종료 예약을 만들고 있습니다."});
  }

  for (const ScheduleEntry& stored : store->schedules) {
    const bool takes_part = stored.enabled && stored.server_id == candidate.server_id &&
                            stored.next_run_at_utc &&
                            (!exclude_schedule_id || stored.id != *exclude_schedule_id);
    if (!takes_part) continue;
    const int64_t distance =
        std::llabs(Instant::whole_seconds_between(*candidate.next_run_at_utc, *stored.next_run_at_utc));
    if (auto message = overlap_message(stored.action, candidate.action, distance)) {
      conflicts.push_back({.type = "overlapping_schedule",
                           .schedule_id = stored.id,
                           .server_id = candidate.server_id,
                           .title = "예약 시간 충돌",
                           .message = *std::move(message)});
    }
  }
  return conflicts;
}

}  // namespace emberkeep
