#pragma once

namespace emberkeep::windows {

/// Starts Windows sockets once for the process (they stay started until it ends); false when they cannot be.
[[nodiscard]] bool start_winsock();

}  // namespace emberkeep::windows
