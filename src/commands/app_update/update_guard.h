#pragma once

#include <cstdint>

#include "commands/dispatch/app_handle.h"
#include "platform/result.h"

// Every change of the update phase. All of them go on when a lock is poisoned.
namespace emberkeep {

/// Moves to `Installing`, where it may already be. Fails while servers run or are being stopped.
[[nodiscard]] Result<> begin_app_update_install(const AppHandle& app);

/// Returns to `Idle` from any phase.
void cancel_app_update_install(const AppHandle& app);

/// Identifies one stay in `StoppingServers`.
enum class StopTicket : uint64_t {};

/// Moves from `Idle` to `StoppingServers`; fails in any other phase.
[[nodiscard]] Result<StopTicket> enter_stopping_phase(AppState& state);

/// Ends the ticket's stay with `Installing` if `may_install` holds and no server runs, else with `Idle`, and
/// answers whether it was `Installing`. After a cancel it changes nothing and answers false.
bool leave_stopping_phase(AppState& state, StopTicket ticket, bool may_install);

}  // namespace emberkeep
