#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct zip_source;

namespace emberkeep {

/// What libzip keeps to itself about an entry: it turns a NUL in a name into a blank, and it never looks at
/// the signature of a local header. For the ZIP reader's own use.
struct ZipDirectoryRecord {
  std::string name;
  std::uint32_t local_header_offset = 0;
};

/// The central directory of the open `source`, or nothing when it has no complete one.
[[nodiscard]] std::optional<std::vector<ZipDirectoryRecord>> read_zip_directory(zip_source* source);

/// False when no local header begins where `record` says.
[[nodiscard]] bool has_local_header(zip_source* source, const ZipDirectoryRecord& record);

}  // namespace emberkeep
