/*
 * Finds embedded files by their exact path, unpacks their Brotli data and derives their media type
 * from the path's ending.
 */
#include "shell/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace emberkeep {
namespace {

constexpr std::pair<std::string_view, std::string_view> k_content_types[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
};

}  // namespace

const Asset* find_asset(AssetTable table, std::string_view path) {
  // The pointer leads into the storage behind the span, so it outlives the `table` parameter.
  const auto found = std::ranges::find(table, path, &Asset::path);
  return found == table.end() ? nullptr : &*found;
}

Result<std::string> decompress_asset(const Asset& asset) {
  std::string bytes(asset.size, '\0');
  size_t size = bytes.size();
  // `size` goes in as the buffer's capacity and comes back as the bytes written, so a stream that
  // unpacks to fewer bytes than declared is refused too.
  const auto outcome = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &size,
                                               reinterpret_cast<uint8_t*>(bytes.data()));
  if (outcome != BROTLI_DECODER_RESULT_SUCCESS || size != asset.size) {
    return fail("내장 파일이 손상되었습니다: " + std::string(asset.path));
  }
  return bytes;
}

std::string_view content_type_of(std::string_view path) {
  for (const auto& [extension, type] : k_content_types) {
    // The comparison is case-sensitive: "/a.PNG" gets the fallback type.
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace emberkeep
