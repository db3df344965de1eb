#pragma once

#include <cstdint>
#include <string>

#include "commands/models/record.h"
#include "platform/result.h"
#include "platform/volume_space.h"

namespace emberkeep {

/// How much room is left on the drive that holds the data root.
struct StorageStatus {
  std::string path;
  uint64_t total_bytes = 0;
  uint64_t available_bytes = 0;
  double used_percent = 0;
  /// Less than 5 GiB or less than a tenth is free.
  bool low = false;
  std::string message;

  EK_RECORD(StorageStatus, path, total_bytes, available_bytes, used_percent, low, message);
};

/// The status of the folder `root` on a volume with this `space`.
[[nodiscard]] StorageStatus describe_storage(const Path& root, VolumeSpace space);

/// The current status of the data root, which is created when missing.
[[nodiscard]] Result<StorageStatus> get_storage_status();

}  // namespace emberkeep
