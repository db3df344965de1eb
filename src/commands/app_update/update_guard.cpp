/*
 * Keeps the update phase, which moves from idle through stopping servers to installing. Each
 * change is made under the update lock, whose guarded value counts the stays in the stopping
 * phase. Where the table of running servers is needed too, its lock is taken second; the reverse
 * order elsewhere could deadlock.
 */
#include "commands/app_update/update_guard.h"

namespace emberkeep {
namespace {

using enum AppUpdatePhase;

constexpr const char* k_update_in_progress = "다른 Emberkeep 앱 업데이트 작업이 이미 진행 중입니다.";

}  // namespace

Result<> begin_app_update_install(const AppHandle& app) {
  AppState& state = app.state();
  const auto lock = state.app_update_lock.lock();
  if (state.app_update_phase == Installing) return {};
  if (state.app_update_phase == StoppingServers) return fail(k_update_in_progress);
  if (!state.running_servers.lock()->empty())
    return fail("실행 중인 서버가 있어 업데이트 설치를 시작할 수 없습니다.");
  state.app_update_phase = Installing;
  return {};
}

void cancel_app_update_install(const AppHandle& app) {
  const auto lock = app.state().app_update_lock.lock();
  app.state().app_update_phase = Idle;
}

Result<StopTicket> enter_stopping_phase(AppState& state) {
  const auto stop_count = state.app_update_lock.lock();
  if (state.app_update_phase != Idle) return fail(k_update_in_progress);
  state.app_update_phase = StoppingServers;
  return StopTicket{++*stop_count};
}

bool leave_stopping_phase(AppState& state, StopTicket ticket, bool may_install) {
  const auto stop_count = state.app_update_lock.lock();
  // If stay 1 is cancelled and stay 2 begins, the count is 2, so ticket 1 no longer matches and
  // cannot end the newer stay.
  if (state.app_update_phase != StoppingServers || StopTicket{*stop_count} != ticket) return false;
  const bool installs = may_install && state.running_servers.lock()->empty();
  state.app_update_phase = installs ? Installing : Idle;
  return installs;
}

}  // namespace emberkeep
