#pragma once

#include "commands/dispatch/app_handle.h"

namespace emberkeep {

/// Brings the notification-area icon up to date with the schedules and the latest result. Never fails.
void refresh_scheduler_tray(const AppHandle& app);

}  // namespace emberkeep
