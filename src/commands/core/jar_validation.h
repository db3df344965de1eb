#pragma once

#include <string>
#include <string_view>

#include "commands/storage/names.h"
#include "platform/files.h"
#include "platform/result.h"

// The checks that every jar from outside passes before it is used as a core, a plugin or a mod. They only
// read.

namespace emberkeep {

/// Passes when the file is a ZIP archive of bounded size whose entries all have safe paths and intact data,
/// and which holds a manifest, a plugin or mod descriptor or a class. Reads the whole archive once.
[[nodiscard]] Result<> validate_jar_file(const Path& path);

/// `validate_jar_file` for an archive in memory.
[[nodiscard]] Result<> validate_jar_bytes(std::string_view bytes);

}  // namespace emberkeep
