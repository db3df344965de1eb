#include "commands/scheduler/scheduler_tray.h"

namespace emberkeep {

// There is no notification-area icon yet, so there is nothing to bring up to date.
void refresh_scheduler_tray([[maybe_unused]] const AppHandle& app) {}

}  // namespace emberkeep
