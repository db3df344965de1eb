#pragma once

#include <sys/stat.h>

#include "platform/file_descriptor.h"
#include "platform/result.h"

// For the platform layer's own use.
namespace emberkeep {

/// Replaces the content and permissions of the regular file open as `target` with those of the regular file
/// open as `source`, whose `fstat` gave `source_status`. Refuses a target that is the source itself, or that
/// is not a regular file.
[[nodiscard]] Result<> copy_open_file(const FileDescriptor& source, const struct stat& source_status,
                                      const FileDescriptor& target);

}  // namespace emberkeep
