#pragma once

#include <sys/types.h>

#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "platform/launch.h"
#include "platform/result.h"

// For the platform layer's own use.
namespace emberkeep {

/// What a child's standard streams are connected to. A closed descriptor stands for /dev/null.
struct StandardStreams {
  FileDescriptor input;
  FileDescriptor output;
  FileDescriptor error;
};

/// Starts `launch` as the leader of a new session and process group, sharing no other descriptor and no
/// signal setting with this process. The caller must reap it.
[[nodiscard]] Result<pid_t> start_session_leader(const Launch& launch, const Path& working_folder = {},
                                                 StandardStreams streams = {});

}  // namespace emberkeep
