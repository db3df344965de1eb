#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "platform/result.h"

// What the system's process table says about processes, whoever started them.
namespace emberkeep {

/// Whether any live process belongs to the group. A zombie is not live, unless other threads of it still run.
[[nodiscard]] Result<bool> has_live_member(pid_t group);

/// When the process began, in clock ticks since boot; none when there is no such live process.
[[nodiscard]] std::optional<uint64_t> process_start_time(pid_t process);

}  // namespace emberkeep
