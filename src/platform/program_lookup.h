#pragma once

#include "platform/files.h"
#include "platform/launch.h"
#include "platform/result.h"

namespace emberkeep {

/// The absolute path of the program of `launch`. A bare name is looked for in the folders of the PATH that
/// `launch` sets, then beside this executable (on Windows then in the system's own folders, with ".exe" added
/// to a name without an extension), then in the folders of this process's PATH, and fails when
/// none holds an executable file of that name. Anything relative counts from this process's working
/// directory, so a name means the same program whichever folder it is started in.
[[nodiscard]] Result<Path> resolve_program(const Launch& launch);

}  // namespace emberkeep
