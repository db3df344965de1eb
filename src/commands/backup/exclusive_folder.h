#pragma once

#include <string_view>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// Creates a new folder `name` in `parent` (created when missing) and gives its path. Never enters a folder
/// that exists: a taken name gets "_2", "_3"... at its end, so that it sorts before the earlier one.
[[nodiscard]] Result<Path> create_exclusive_folder(const Path& parent, std::string_view name);

}  // namespace emberkeep
