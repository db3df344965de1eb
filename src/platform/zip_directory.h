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

/// Where an entry's local header begins, and its data: as the central directory describes them, or as a
/// reading of the data found them.
struct ZipEntryFacts {
  /// The largest number when the central directory has the offset in a ZIP64 field.
  std::uint64_t local_header_offset = 0;
  std::uint16_t method = 0;
  /// The bytes of its data as stored, and inflated.
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  /// The CRC-32 of the inflated bytes.
  std::uint32_t crc = 0;

  bool operator==(const ZipEntryFacts&) const = default;
};

/// Whether the end of the source holds the signature of a directory's end once only, so that every reader of
/// the archive takes the same central directory.
[[nodiscard]] bool has_one_directory_end(zip_source* source);

/// False when no local header begins where `record` says.
[[nodiscard]] bool has_local_header(zip_source* source, const ZipDirectoryRecord& record);

}  // namespace emberkeep
