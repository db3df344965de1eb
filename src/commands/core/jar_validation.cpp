#include "commands/core/jar_validation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "commands/models/text.h"
#include "commands/storage/names.h"
#include "platform/files.h"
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
  std::vector<char> buffer(64 * 1024);
  while (true) {
    const auto count = entry.read(buffer);
    if (!count) return fail("JAR 항목 데이터 검증에 실패했습니다: " + count.error());
    if (*count == 0) return {};
  }
}

std::string open_failure(std::size_t index, const std::string& cause) {
  return "JAR 항목 #" + std::to_string(index) + "을 읽지 못했습니다: " + cause;
}

using OpenArchive = std::function<Result<ZipReader>()>;

/// The entry with the lowest index among `indices` (ascending) whose data is damaged, and why. The entries
/// are shared out among several threads, each with a reader of its own (a reader is for one thread); the
/// calling thread takes part with `archive`, so every entry is read even when no other reader opens.
Result<> check_entries_data(ZipReader& archive, const OpenArchive& open_archive,
                            const std::vector<std::size_t>& indices) {
  constexpr std::size_t k_max_threads = 8;
  const std::size_t thread_count = std::min(
      {std::size_t{std::max(1U, std::thread::hardware_concurrency())}, k_max_threads, indices.size()});
  const std::size_t end = std::numeric_limits<std::size_t>::max();

  std::atomic<std::size_t> next = 0;
  std::atomic<std::size_t> first_failed = end;
  std::mutex failure_mutex;
  std::string failure;
  const auto check_some = [&](ZipReader& reader) {
    while (true) {
      const std::size_t position = next.fetch_add(1);
      if (position >= indices.size()) return;
      const std::size_t index = indices[position];
      if (index >= first_failed.load()) return;
      auto entry = reader.open_entry(index);
      const Result<> checked = entry ? check_entry_data(*entry) : fail(open_failure(index, entry.error()));
      if (checked) continue;
      const std::scoped_lock lock(failure_mutex);
      if (index < first_failed.load()) {
        first_failed = index;
        failure = checked.error();
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t helper = 1; helper < thread_count; ++helper) {
      helpers.emplace_back([&] {
        if (auto reader = open_archive()) check_some(*reader);
      });
    }
    check_some(archive);
  }
  if (first_failed.load() < end) return fail(failure);
  return {};
}

/// Whether `streamed` read the data of the entry that `facts` describes to its end, as described.
bool was_streamed(const std::vector<ZipEntryFacts>& streamed, const ZipEntryFacts& facts) {
  const auto found =
      std::ranges::lower_bound(streamed, facts.local_header_offset, {}, &ZipEntryFacts::local_header_offset);
  return found != streamed.end() && *found == facts;
}

Result<> check_jar_archive(const OpenArchive& open_archive, const std::vector<ZipEntryFacts>& streamed = {}) {
  auto archive = open_archive();
  if (!archive) return fail("JAR ZIP 구조를 읽지 못했습니다: " + archive.error());
  const std::size_t entry_count = archive->entry_count();
  if (entry_count == 0) return fail("JAR 압축 파일에 항목이 없습니다.");
  if (entry_count > MAX_JAR_ENTRIES) return fail("JAR 압축 파일의 항목 수가 안전 한도를 초과합니다.");

  // Names, sizes and headers first, in order. The data of the entries before the first such fault is then
  // read on several threads; a damaged entry among them comes first, as it would entry by entry.
  std::uint64_t total_size = 0;
  bool has_component = false;  // A component is always a file: a folder's path ends with a separator.
  Result<> header_fault;
  std::size_t checked_headers = 0;
  std::vector<std::size_t> unread;
  for (; checked_headers < entry_count; ++checked_headers) {
    header_fault = [&]() -> Result<> {
      auto entry = archive->open_entry(checked_headers);
      if (!entry) return fail(open_failure(checked_headers, entry.error()));
      const std::string path = normalized_path(entry->name());
      if (!is_enclosed(path)) return fail("JAR 안에 안전하지 않은 경로가 포함되어 있습니다.");
      EK_TRY_ASSIGN(total_size, add_entry_size(total_size, entry->size()));
      has_component = has_component || is_java_component(path);
      const auto facts = archive->entry_facts(checked_headers);
      if (!facts || !was_streamed(streamed, *facts)) unread.push_back(checked_headers);
      return {};
    }();
    if (!header_fault) break;
  }
  EK_TRY(check_entries_data(*archive, open_archive, unread));
  EK_TRY(header_fault);
  if (!has_component) return fail("ZIP 파일은 열리지만 Java JAR 구성 요소를 찾지 못했습니다.");
  return {};
}

}  // namespace

Result<> validate_received_jar_file(const Path& path, const std::vector<ZipEntryFacts>& streamed) {
  if (!is_file(path)) return fail("선택한 JAR 파일을 찾을 수 없습니다.");
  // Reads the last block only; a named pipe put there meanwhile fails without being waited on.
  if (!read_file_backwards(path, [](std::string_view) { return false; })) {
    return fail("선택한 JAR 파일을 읽지 못했습니다.");
  }
  return check_jar_archive([&] { return ZipReader::open_file(path); }, streamed);
}

Result<> validate_jar_file(const Path& path) {
  return validate_received_jar_file(path, {});
}

std::uint64_t max_jar_inflated_bytes() {
  return MAX_JAR_UNCOMPRESSED_BYTES;
}

Result<> validate_jar_bytes(std::string_view bytes) {
  return check_jar_archive([&] { return ZipReader::open_bytes(bytes); });
}

}  // namespace emberkeep
