#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/zip_directory.h"

struct zip;
struct zip_file;

namespace emberkeep {

/// One entry of a ZIP archive, open for reading. Must not outlive its `ZipReader`.
class ZipEntry {
 public:
  /// The name's bytes as the archive stores them.
  [[nodiscard]] const std::string& name() const { return name_; }

  /// The uncompressed size that the archive declares.
  [[nodiscard]] std::uint64_t size() const { return size_; }

  /// Decompresses the next bytes into `buffer` and returns their number, 0 at the end. Fails when the data
  /// is damaged, has another length than the declared size or ends with another CRC-32 than the stored one.
  [[nodiscard]] Result<std::size_t> read(std::span<char> buffer);

 private:
  friend class ZipReader;
  struct Close {
    void operator()(zip_file* file) const;
  };

  std::unique_ptr<zip_file, Close> file_;
  std::string name_;
  std::uint64_t size_ = 0;
  std::uint64_t bytes_read_ = 0;
};

/// A ZIP archive opened for reading. Failures are described in the ZIP library's words.
class ZipReader {
 public:
  [[nodiscard]] static Result<ZipReader> open_file(const std::filesystem::path& path);

  /// Reads `bytes` in place, so they must outlive the reader.
  [[nodiscard]] static Result<ZipReader> open_bytes(std::string_view bytes);

  /// The number of entries in the central directory, folders included.
  [[nodiscard]] std::size_t entry_count() const { return records_.size(); }

  /// Opens entry `index` (from 0, in central-directory order). Fails for an encrypted entry, an unknown
  /// compression method or a damaged local header.
  [[nodiscard]] Result<ZipEntry> open_entry(std::size_t index);

  /// What the central directory says of entry `index`'s data. Fails where the library cannot tell, and where
  /// the archive's end could be read as more than one directory.
  [[nodiscard]] Result<ZipEntryFacts> entry_facts(std::size_t index);

 private:
  struct Close {
    void operator()(zip* archive) const;
  };

  /// Takes ownership of `source`.
  static Result<ZipReader> open_source(zip_source* source);

  std::unique_ptr<zip, Close> archive_;
  zip_source* source_ = nullptr;  // Owned by `archive_`.
  std::vector<ZipDirectoryRecord> records_;
  bool has_one_directory_ = false;
};

}  // namespace emberkeep
