#include "main/registrations.h"

#include <memory>
#include <utility>

#include "commands/scheduler/close_policy.h"
#include "commands/scheduler/schedule_engine.h"
#include "commands/scheduler/scheduler_tray.h"
#include "commands/server/run_records.h"
#include "commands/server/stop_server.h"
#include "main/all_commands.h"
#include "main/application_context.h"
#include "main/start_up_recovery.h"

namespace emberkeep {
namespace {

/// Puts right what an earlier run left half done, takes over the servers it left running, then starts the
/// scheduler engine and its notification-area icon, which the engine's passes refresh. An error stops the
/// start.
Result<> setup_app(const AppHandle& app) {
  recover_interrupted_changes();
  take_over_earlier_runs(app);
  EK_TRY(start_schedule_engine(app));
  return create_scheduler_tray(app);
}

/// The shell has one window, the main one.
CloseDecision forward_window_event(const AppHandle& app) {
  return handle_main_window_close(app, k_main_window);
}

/// Stops the servers as the exit command does, so that each gets its full time to save and is recorded as
/// stopped. Threads keep the state alive until the process ends, so its destructor cannot be relied on.
void teardown_app(const AppHandle& app) {
  app.state().shutting_down = true;
  static_cast<void>(stop_all_running_servers(app));
  drop_app_state(app.state());
}

/// At the end of the user's session the system ends a program a few seconds after telling it: every server
/// is asked to stop before any is waited for.
void end_session(const AppHandle& app) {
  app.state().shutting_down = true;
  static_cast<void>(stop_all_running_servers_at_once(app));
  drop_app_state(app.state());
}

}  // namespace

Result<Registrations> make_registrations() {
  Registrations registrations{
      .state = std::make_shared<AppState>(),
      .setup = setup_app,
      .on_close_requested = forward_window_event,
      .teardown = teardown_app,
      .session_end = end_session,
      .commands = all_commands(),
  };
  EK_TRY_ASSIGN(registrations.context, build_application_context());
  return registrations;
}

}  // namespace emberkeep
