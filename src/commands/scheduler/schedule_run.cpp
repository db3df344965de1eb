#include "commands/scheduler/schedule_run.h"

#include "commands/models/server_change.h"
#include "commands/online/online_players.h"
#include "commands/scheduler/announcements.h"
#include "commands/scheduler/player_policy.h"
#include "commands/scheduler/run_records.h"
#include "commands/scheduler/scheduled_actions.h"

namespace emberkeep {

Result<OnlinePlayers> collect_online_players(const AppHandle& app, const std::string& server_id) {
  return get_online_players(app.state(), server_id);
}

Result<ScheduleRunRecord> run_schedule(const AppHandle& app, const ScheduleEntry& entry,
                                       const Instant& scheduled_for, bool manual, bool advance_schedule) {
  AppState& state = app.state();
  const Instant started_at = scheduler_now(state);
  const std::string word(action_word(entry.action));
  send_schedule_notification(app, entry, ScheduleRunStatus::Running, word + " 예약 작업을 시작했습니다.",
                             std::nullopt);
  auto finish = [&](ScheduleRunStatus status, std::string message, std::optional<std::string> error) {
    return finish_schedule_run(app, entry, scheduled_for, started_at, status, std::move(message),
                               std::move(error), advance_schedule, manual);
  };

  if (entry.action == ScheduleAction::Stop || entry.action == ScheduleAction::Restart) {
    const auto players = collect_online_players(app, entry.server_id);
    PolicyDecision decision = decide_player_policy(entry, players);
    // Players who were told of the stop hear that it does not come.
    switch (decision.kind) {
      case PolicyDecision::Kind::Delay:
        tell_players_called_off(state, entry, CallOff::Delayed);
        return finish_delayed_run(app, entry, scheduled_for, started_at, decision.text, manual);
      case PolicyDecision::Kind::Cancel:
        tell_players_called_off(state, entry, CallOff::Cancelled);
        return finish(ScheduleRunStatus::Cancelled, std::move(decision.text), std::nullopt);
      case PolicyDecision::Kind::LimitReached:
        tell_players_called_off(state, entry, CallOff::NotMade);
        return finish(ScheduleRunStatus::Failed, decision.text, decision.text);
      case PolicyDecision::Kind::Proceed:
        break;
    }
  }

  // The one change mark of the server: no other scheduled action, and no change of its files, meanwhile.
  // A refusal is recorded with the holder's text; a poisoned set of marks counts as held.
  const bool marks_usable = state.busy_server_ids.lock_unless_poisoned().has_value();
  Result<ServerChangeClaim> mark = fail(k_server_busy);
  if (marks_usable) {
    mark = claim_server(
        state, entry.server_id,
        entry.action == ScheduleAction::Backup ? k_running_scheduled_backup : k_running_schedule);
  }
  if (!mark) return finish(ScheduleRunStatus::Failed, word + " 예약 실행에 실패했습니다.", mark.error());
  auto ended = run_on_worker<std::string>([app, entry] { return execute_scheduled_action(app, entry); });
  mark = fail(k_server_busy);  // gives the mark up

  // Nothing is recorded for an action whose worker was lost: the caller reports it.
  if (!ended) return fail(ended.error());
  if (*ended) return finish(ScheduleRunStatus::Completed, **std::move(ended), std::nullopt);
  return finish(ScheduleRunStatus::Failed, word + " 예약 실행에 실패했습니다.", ended->error());
}

}  // namespace emberkeep
