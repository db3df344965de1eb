#pragma once

#include <cstdint>

#include "commands/models/results.h"

namespace emberkeep {

/// The ports from `first` to `last`, both included.
struct PortRange {
  uint16_t first;
  uint16_t last;
};

inline constexpr PortRange k_suggested_ports{25566, 25699};

/// Whether a server could listen on `port`, and if not, the lowest port of `suggestions` on which it could.
/// No port is reserved: another program may take it at any time.
[[nodiscard]] PortCheck check_port(uint16_t port, PortRange suggestions = k_suggested_ports);

}  // namespace emberkeep
