/*
 * Decides what becomes of the application when its window closes while schedules are active. A
 * close request and the explicit hide command share the same conditions, active schedules and a
 * reachable tray icon, but the first answers with a decision and the second with an error text.
 * Leaving for good goes through `exit_app_completely`, which disables the schedules before it
 * stops the servers.
 */
#include "commands/scheduler/close_policy.h"

#include <string>

#include "commands/scheduler/schedule_commands.h"
#include "commands/scheduler/schedule_views.h"
#include "commands/scheduler/scheduler_summary.h"
#include "commands/scheduler/scheduler_tray.h"
#include "commands/server/stop_server.h"

namespace emberkeep {

ClosePolicy get_close_policy(AppState& state, const Instant& now) {
  ClosePolicy policy;
  // A failed read leaves the count at its initial 0, so the policy then asks for no tray.
  if (const auto summary = get_scheduler_summary(state, now))
    policy.active_schedule_count = summary->active_count;
  if (auto servers = state.running_servers.lock_unless_poisoned())
    policy.running_server_count = (*servers)->size();
  // Running servers are only reported; schedules alone decide.
  policy.should_minimize_to_tray = policy.active_schedule_count > 0;
  if (policy.should_minimize_to_tray) {
    policy.warning = "활성 예약 " + std::to_string(policy.active_schedule_count) +
                     "개가 있습니다. 창을 닫으면 Emberkeep가 트레이에서 계속 실행됩니다.";
  }
  return policy;
}

CloseDecision handle_main_window_close(const AppHandle& app, std::string_view label) {
  if (label != k_main_window) return CloseDecision::Allow;
  // An application update under way lets the window close even when schedules are active.
  if (app.state().app_update_phase.load() != AppUpdatePhase::Idle) return CloseDecision::Allow;
  if (!has_active_schedules(app.state())) return CloseDecision::Allow;

  // The schedules need the application; a window hidden where no icon can bring it back would leave the
  // servers running out of the user's sight, so then the window stays.
  if (!app.shell().tray_is_reachable(k_scheduler_tray)) return CloseDecision::Prevent;
  static_cast<void>(app.shell().hide_window(k_main_window));
  app.emit("scheduler-minimized-to-tray", get_close_policy(app.state(), current_instant()));
  refresh_scheduler_tray(app);
  return CloseDecision::Prevent;
}

Result<> hide_main_window_to_tray(const AppHandle& app) {
  if (!has_active_schedules(app.state())) return fail("활성 예약이 없어 트레이에서 유지할 작업이 없습니다.");
  ShellServices& shell = app.shell();
  if (!shell.has_window(k_main_window)) return fail("Emberkeep 창을 찾을 수 없습니다.");
  if (!shell.tray_is_reachable(k_scheduler_tray)) {
    return fail(
        "알림 영역을 사용할 수 없어 창을 숨기지 않았습니다. 자동화 화면에서 활성 예약을 일시 정지하면 창을 "
        "닫을 "
        "수 있습니다.");
  }
  if (const auto hidden = shell.hide_window(k_main_window); !hidden) {
    return fail("Emberkeep 창을 숨기지 못했습니다: " + hidden.error());
  }
  refresh_scheduler_tray(app);
  return {};
}

Result<> exit_app_completely(const AppHandle& app, bool confirm_active_schedules) {
  AppState& state = app.state();
  if (has_active_schedules(state)) {
    if (!confirm_active_schedules) {
      return fail("활성 예약이 있습니다. 예약을 해제하고 완전히 종료할지 먼저 확인해 주세요.");
    }
    // Comes before anything irreversible: when disabling fails, the error is returned with the
    // servers still running and `shutting_down` unset.
    EK_TRY(disable_all_schedules(state, current_instant()));
  }
  state.shutting_down = true;
  // The result is dropped on purpose of the exit: a server that fails to stop does not keep the
  // application open.
  static_cast<void>(stop_all_running_servers(app));
  app.exit(0);
  return {};
}

}  // namespace emberkeep
