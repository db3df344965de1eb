#include "commands/core/jar_validation.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>

#include "commands/models/text.h"
#include "commands/storage/names.h"
#include "platform/zip_reader.h"

namespace emberkeep {
namespace {

constexpr std::size_t MAX_JAR_ENTRIES = 100'000;
constexpr std::uint64_t MAX_JAR_UNCOMPRESSED_BYTES = std::uint64_t{1} << 31;
constexpr std::array<std::string_view, 5> k_descriptor_paths{
    "meta-inf/manifest.mf", "plugin.yml", "paper-plugin.yml", "velocity-plugin.json", "fabric.mod.json"};

/// An entry's name in lower case, with "/" as the only separator.
std::string normalized_path(std::string_view name) {
  return replace_all(to_ascii_lower(name), "\\", "/");
}

/// Whether unpacking to the normalized `path` would stay inside the target folder on every operating system.
bool is_enclosed(std::string_view path) {
  const bool has_drive = path.size() >= 2 && path[0] >= 'a' && path[0] <= 'z' && path[1] == ':';
  if (has_drive || path.starts_with('/') || path.contains('\0')) return false;

  int depth = 0;
  for (const std::string_view piece : split(path, "/")) {
    if (piece.empty() || piece == ".") continue;
    depth += piece == ".." ? -1 : 1;
    if (depth < 0) return false;
  }
  return true;
}

bool is_java_component(std::string_view path) {
  return path.ends_with(".class") || std::ranges::find(k_descriptor_paths, path) != k_descriptor_paths.end();
}

Result<std::uint64_t> add_entry_size(std::uint64_t total, std::uint64_t size) {
  if (size > std::numeric_limits<std::uint64_t>::max() - total) {
    return fail("JAR 압축 해제 크기가 안전 한도를 초과합니다.");
  }
  if (total + size > MAX_JAR_UNCOMPRESSED_BYTES) {
    return fail("JAR 압축 해제 크기가 안전 한도(2GB)를 초과합니다.");
  }
  return total + size;
}

/// Reading an entry to its end is what makes the reader compare its CRC-32.
Result<> check_entry_data(ZipEntry& entry) {
  std::array<char, 8192> buffer;
  while (true) {
    const auto count = entry.read(buffer);
    if (!count) return fail("JAR 항목 데이터 검증에 실패했습니다: " + count.error());
    if (*count == 0) return {};
  }
}

Result<> check_jar_archive(Result<ZipReader> archive) {
  if (!archive) return fail("JAR ZIP 구조를 읽지 못했습니다: " + archive.error());
  const std::size_t entry_count = archive->entry_count();
  if (entry_count == 0) return fail("JAR 압축 파일에 항목이 없습니다.");
  if (entry_count > MAX_JAR_ENTRIES) return fail("JAR 압축 파일의 항목 수가 안전 한도를 초과합니다.");

  std::uint64_t total_size = 0;
  bool has_component = false;  // A component is always a file: a folder's path ends with a separator.
  for (std::size_t index = 0; index < entry_count; ++index) {
    auto entry = archive->open_entry(index);
    if (!entry) return fail("JAR 항목 #" + std::to_string(index) + "을 읽지 못했습니다: " + entry.error());
    const std::string path = normalized_path(entry->name());
    if (!is_enclosed(path)) return fail("JAR 안에 안전하지 않은 경로가 포함되어 있습니다.");
    EK_TRY_ASSIGN(total_size, add_entry_size(total_size, entry->size()));
    EK_TRY(check_entry_data(*entry));
    has_component = has_component || is_java_component(path);
  }
  if (!has_component) return fail("ZIP 파일은 열리지만 Java JAR 구성 요소를 찾지 못했습니다.");
  return {};
}

}  // namespace

Result<> validate_jar_file(const Path& path) {
  if (!is_file(path)) return fail("선택한 JAR 파일을 찾을 수 없습니다.");
  if (!std::ifstream(path)) return fail("선택한 JAR 파일을 읽지 못했습니다.");
  return check_jar_archive(ZipReader::open_file(path));
}

Result<> validate_jar_bytes(std::string_view bytes) {
  return check_jar_archive(ZipReader::open_bytes(bytes));
}

}  // namespace emberkeep
