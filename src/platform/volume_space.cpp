#include "platform/volume_space.h"

#include <sys/statvfs.h>

#include "platform/os_error.h"

namespace emberkeep {

Result<VolumeSpace> volume_space(const Path& path) {
  struct statvfs volume {};
  if (::statvfs(path.c_str(), &volume) != 0) return fail(last_os_error_text());
  const uint64_t block_size = volume.f_frsize;
  return VolumeSpace{.total_bytes = block_size * volume.f_blocks,
                     .available_bytes = block_size * volume.f_bavail};
}

}  // namespace emberkeep
