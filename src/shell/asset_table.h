#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace emberkeep {

/// One file that is compiled into the executable (see cmake/embed.cmake).
struct Asset {
  /// Begins with "/".
  std::string_view path;
  /// The file's bytes as one Brotli stream.
  std::span<const unsigned char> compressed;
  /// The file's own size.
  size_t size = 0;
};

using AssetTable = std::span<const Asset>;

/// Null when the table has no entry with exactly this path.
[[nodiscard]] const Asset* find_asset(AssetTable table, std::string_view path);

/// The file's own bytes.
[[nodiscard]] Result<std::string> decompress_asset(const Asset& asset);

/// The media type of the path's extension; "application/octet-stream" for an unknown one.
[[nodiscard]] std::string_view content_type_of(std::string_view path);

}  // namespace emberkeep
