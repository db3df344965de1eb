#include "platform/volume_space.h"

#include <windows.h>

#include "platform/windows/windows_error.h"

namespace emberkeep {

Result<VolumeSpace> volume_space(const Path& path) {
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  // Windows asks for a folder; a file's volume is its folder's.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  const Path folder = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)
                          ? path.parent_path()
                          : path;
  if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, &total, nullptr)) {
    return fail(windows::last_windows_error_text());
  }
  return VolumeSpace{.total_bytes = total.QuadPart, .available_bytes = available.QuadPart};
}

}  // namespace emberkeep
