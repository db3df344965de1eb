/*
 * Builds the table that ties command names to the scheduler's functions. Most handlers are thin
 * lambdas that add the current instant to the caller's arguments, so the functions behind them
 * take the time as a parameter and do not read the clock for it. The strings after a handler name
 * its arguments.
 */
#include "commands/scheduler/commands.h"

#include "commands/dispatch/binding.h"
#include "commands/scheduler/close_policy.h"
#include "commands/scheduler/run_now.h"
#include "commands/scheduler/schedule_commands.h"
#include "commands/scheduler/schedule_conflicts.h"
#include "commands/scheduler/scheduler_summary.h"

namespace emberkeep {

// The argument names stand in the order of the handler's parameters, leaving out the leading state
// or application handle. For `update_schedule` that is "scheduleId" for `schedule_id`, then
// "request" for `request`; swapping two parameters means swapping their names as well.
CommandTable scheduler_commands() {
  using Text = std::string;
  // The unary plus turns each lambda, which captures nothing, into a plain function pointer. A
  // capture added to one of them would no longer compile.
  return {
      main_command(
          "list_schedules",
          +[](AppState& state, std::optional<ScheduleFilter> filter) {
            // The instant is taken inside the lambda, at each call; taken outside, it would stay
            // at the moment the table was built.
            return list_schedules(state, filter, current_instant());
          },
          "filter"),
      main_command(
          "create_schedule",
          +[](AppState& state, ScheduleRequest request) {
            // The request arrives by value, so the handler owns it and can hand it on without a
            // copy.
            return create_schedule(state, std::move(request), current_instant());
          },
          "request"),
      main_command(
          "update_schedule",
          +[](AppState& state, Text schedule_id, ScheduleRequest request) {
            return update_schedule(state, schedule_id, std::move(request), current_instant());
          },
          "scheduleId", "request"),
      main_command(
          "delete_schedule",
          +[](AppState& state, Text schedule_id) {
            return delete_schedule(state, schedule_id, current_instant());
          },
          "scheduleId"),
      main_command(
          "set_schedule_enabled",
          +[](AppState& state, Text schedule_id, bool enabled) {
            return set_schedule_enabled(state, schedule_id, enabled, current_instant());
          },
          "scheduleId", "enabled"),
      main_command(
          "list_schedule_history",
          +[](AppState& state, std::optional<ScheduleHistoryFilter> filter) {
            return list_schedule_history(state, filter, current_instant());
          },
          "filter"),
      main_command(
          "active_schedule_count",
          +[](AppState& state) { return active_schedule_count(state, current_instant()); }),
      main_command(
          "get_scheduler_summary",
          +[](AppState& state) { return get_scheduler_summary(state, current_instant()); }),
      main_command(
          "disable_all_schedules",
          +[](AppState& state) { return disable_all_schedules(state, current_instant()); }),
      main_command(
          "check_schedule_conflicts",
          +[](AppState& state, ScheduleRequest request, std::optional<Text> exclude_schedule_id) {
            // The optional id lets a schedule that is being edited be left out of the comparison.
            return check_schedule_conflicts(state, std::move(request), exclude_schedule_id,
                                            current_instant());
          },
          "request", "excludeScheduleId"),
      task_command("run_schedule_now", run_schedule_now, "scheduleId"),
      main_command(
          "get_close_policy", +[](AppState& state) { return get_close_policy(state, current_instant()); }),
      main_command("hide_main_window_to_tray", hide_main_window_to_tray),
      main_command("exit_app_completely", exit_app_completely, "confirmActiveSchedules"),
  };
}

}  // namespace emberkeep
