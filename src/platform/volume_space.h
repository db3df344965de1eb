#pragma once

#include <cstdint>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

struct VolumeSpace {
  uint64_t total_bytes = 0;
  /// What this user may still fill.
  uint64_t available_bytes = 0;
};

/// The space of the volume that holds `path`.
[[nodiscard]] Result<VolumeSpace> volume_space(const Path& path);

}  // namespace emberkeep
