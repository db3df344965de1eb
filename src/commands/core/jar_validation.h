#pragma once

#include <string>
#include <string_view>

#include "commands/storage/names.h"
#include "platform/files.h"
#include "platform/result.h"
#include "platform/zip_stream_check.h"

// The checks that every jar from outside passes before it is used as a core, a plugin or a mod. They only
// read.

namespace emberkeep {

/// Passes when the file is a ZIP archive of bounded size whose entries all have safe paths and intact data,
/// and which holds a manifest, a plugin or mod descriptor or a class. Reads the whole archive once.
[[nodiscard]] Result<> validate_jar_file(const Path& path);

/// `validate_jar_file` for a file whose bytes `streamed` has read as they arrived: the data of the entries
/// that it read to their end just as the central directory describes them is not read again.
[[nodiscard]] Result<> validate_received_jar_file(const Path& path,
                                                  const std::vector<ZipEntryFacts>& streamed);

/// Inflates no more than this in all, as `validate_jar_file` allows no more for the entries together.
[[nodiscard]] std::uint64_t max_jar_inflated_bytes();

/// `validate_jar_file` for an archive in memory.
[[nodiscard]] Result<> validate_jar_bytes(std::string_view bytes);

}  // namespace emberkeep
