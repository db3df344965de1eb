#pragma once

#include <memory>

#include "platform/child_process.h"

namespace emberkeep {

/// The process group that `leader` leads, if that process still lives and began at the recorded time; none
/// otherwise. The group need not be this process's child: it has no input, and its exit code is not known, so
/// its end is given as 0. A process of the group that outlives its leader keeps it from counting as ended.
[[nodiscard]] std::shared_ptr<ChildProcess> find_process_group(const ProcessIdentity& leader);

}  // namespace emberkeep
