#pragma once

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// Appends to the registry file `registry` the servers that earlier versions listed elsewhere, keeping a copy
/// of the registry it replaces, and leaves a marker; once the marker exists it does nothing. Older registries
/// are only read. Fails, and is due again, when the registry cannot be read or written.
/// The caller holds the registry's lock.
[[nodiscard]] Result<> migrate_server_index(const Path& registry);

}  // namespace emberkeep
