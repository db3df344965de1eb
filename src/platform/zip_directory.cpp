/*
 * Reads the central directory of a ZIP archive straight from its source, beside what libzip makes
 * of it. The search starts at the end of the source, where the directory's end record says where
 * the directory lies, by way of the ZIP64 records if there are any. From there the headers are
 * walked one after another. Every read seeks first, so no function depends on where another left
 * the source.
 */
#include "platform/zip_directory.h"

#include <zip.h>

#include <algorithm>
#include <string_view>

namespace emberkeep {
namespace {

/// The fixed-size beginning of one kind of record in the ZIP format.
struct Layout {
  std::string_view signature;
  std::size_t size;
};
constexpr Layout k_local_header{"PK\3\4", 30};
constexpr Layout k_directory_header{"PK\1\2", 46};
constexpr Layout k_directory_end{"PK\5\6", 22};
constexpr Layout k_zip64_locator{"PK\6\7", 20};
constexpr Layout k_zip64_directory_end{"PK\6\6", 56};
constexpr std::size_t k_max_comment_size = 0xFFFF;
constexpr std::uint32_t k_offset_is_in_zip64_field = 0xFFFFFFFF;

/// Up to `size` bytes: fewer at the end of the source, none when it cannot be read.
std::string read_at(zip_source* source, std::uint64_t offset, std::size_t size) {
  if (zip_source_seek(source, static_cast<zip_int64_t>(offset), SEEK_SET) != 0) return {};
  std::string bytes(size, '\0');
  // A failed read returns -1, which becomes an empty string here.
  bytes.resize(std::max<zip_int64_t>(zip_source_read(source, bytes.data(), size), 0));
  return bytes;
}

// A record cut short by the end of the source counts as absent, so callers may read any field
// within the layout's size.
std::optional<std::string> read_record(zip_source* source, std::uint64_t offset, Layout layout) {
  std::string bytes = read_at(source, offset, layout.size);
  if (bytes.size() != layout.size || !bytes.starts_with(layout.signature)) return std::nullopt;
  return bytes;
}

/// The little-endian number of `width` bytes at `offset`.
std::uint64_t field(std::string_view record, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  while (width-- > 0) value = value << 8 | static_cast<unsigned char>(record[offset + width]);
  return value;
}

struct Extent {
  std::uint64_t offset;
  std::uint64_t size;
};

std::optional<Extent> find_directory(zip_source* source) {
  zip_stat_t stat;
  if (zip_source_stat(source, &stat) != 0 || stat.size < k_directory_end.size) return std::nullopt;
  // The end record is followed only by a comment of at most 65535 bytes, so it begins within the
  // last 22 + 65535 = 65557 bytes.
  const std::size_t tail_size = std::min(stat.size, k_directory_end.size + k_max_comment_size);
  const std::string tail = read_at(source, stat.size - tail_size, tail_size);
  if (tail.size() != tail_size) return std::nullopt;
  // Searches backwards from the last place where a whole end record still fits. In a 1000-byte
  // archive without a comment that is offset 978.
  const std::size_t end = tail.rfind(k_directory_end.signature, tail_size - k_directory_end.size);
  if (end == std::string::npos) return std::nullopt;

  const std::uint64_t end_offset = stat.size - tail_size + end;
  // In a ZIP64 archive a 20-byte locator stands directly before the end record; its absence means
  // that the 4-byte fields of the end record hold.
  const auto locator = end_offset >= k_zip64_locator.size
                           ? read_record(source, end_offset - k_zip64_locator.size, k_zip64_locator)
                           : std::nullopt;
  if (!locator) return Extent{.offset = field(tail, end + 16, 4), .size = field(tail, end + 12, 4)};

  // Once a locator is found, the record it points to must exist: the 4-byte fields may be mere
  // placeholders then.
  const auto zip64_end = read_record(source, field(*locator, 8, 8), k_zip64_directory_end);
  if (!zip64_end) return std::nullopt;
  return Extent{.offset = field(*zip64_end, 48, 8), .size = field(*zip64_end, 40, 8)};
}

}  // namespace

std::optional<std::vector<ZipDirectoryRecord>> read_zip_directory(zip_source* source) {
  const auto directory = find_directory(source);
  if (!directory) return std::nullopt;

  std::vector<ZipDirectoryRecord> records;
  // Each pass moves on by at least 46 bytes, so the loop ends. A directory of size 0 gives an
  // empty list, which is not a failure.
  for (std::uint64_t position = 0; position < directory->size;) {
    const std::uint64_t offset = directory->offset + position;
    const auto header = read_record(source, offset, k_directory_header);
    if (!header) return std::nullopt;
    const std::size_t name_size = field(*header, 28, 2);
    const std::size_t extra_size = field(*header, 30, 2);
    const std::size_t comment_size = field(*header, 32, 2);
    records.push_back({.name = read_at(source, offset + k_directory_header.size, name_size),
                       .local_header_offset = static_cast<std::uint32_t>(field(*header, 42, 4))});
    // Name, extra fields and comment follow the fixed part: a 5-byte name with 9 bytes of extra
    // fields puts the next header 46 + 5 + 9 = 60 bytes further on.
    position += k_directory_header.size + name_size + extra_size + comment_size;
  }
  return records;
}

bool has_one_directory_end(zip_source* source) {
  zip_stat_t stat;
  if (zip_source_stat(source, &stat) != 0) return false;
  // A little more than the longest comment: readers differ in how far back they look.
  constexpr std::size_t k_margin = 1024;
  const std::size_t tail_size = std::min(stat.size, k_directory_end.size + k_max_comment_size + k_margin);
  const std::string tail = read_at(source, stat.size - tail_size, tail_size);
  const std::size_t first = tail.find(k_directory_end.signature);
  // A short read answers false, as does a tail with no signature or with two, even where the
  // second is only part of a comment.
  return tail.size() == tail_size && first != std::string::npos &&
         tail.find(k_directory_end.signature, first + 1) == std::string::npos;
}

bool has_local_header(zip_source* source, const ZipDirectoryRecord& record) {
  // With this marker the true offset is in the ZIP64 extra field, which `record` does not carry,
  // so the header is not looked up.
  return record.local_header_offset == k_offset_is_in_zip64_field ||
         read_record(source, record.local_header_offset, k_local_header).has_value();
}

}  // namespace emberkeep
