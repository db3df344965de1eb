#pragma once

#include <sys/stat.h>

#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "platform/result.h"

// For the platform layer's own use.
namespace emberkeep {

/// Opens a file for reading without waiting, as a blocking open of a named pipe waits for a writer. Links
/// are followed: a user may link a file that the application reads. Invalid when the open fails (see errno).
[[nodiscard]] FileDescriptor open_for_reading(const Path& path);

/// The status of a file that `open_for_reading` opened, when it is a regular file, which from then on is read
/// as any other. A folder, a named pipe or a device fails before a byte is read; a socket already failed to
/// open.
[[nodiscard]] Result<struct stat> regular_file_status(const FileDescriptor& file);

}  // namespace emberkeep
