/*
 * Opens ZIP archives through libzip and adds checks that the library leaves out. Both ways of
 * opening end in `open_source`, which has libzip open the archive and then reads the central
 * directory a second time from the same source. The resulting records are used under libzip's
 * entry indexes, so both readings must list the same number of entries. Opening an entry checks
 * its local header, and reading it compares the bytes delivered with the declared size.
 */
#include "platform/zip_reader.h"

#include <zip.h>

#include <limits>

#ifndef _WIN32
#include <fcntl.h>

#include <cstdio>

#include "platform/os_error.h"
#include "platform/regular_file.h"
#endif

namespace emberkeep {
namespace {

/// Holds the failure that a libzip call reports.
class ZipError {
 public:
  explicit ZipError(int code = ZIP_ER_OK) { zip_error_init_with_code(&error_, code); }
  ZipError(const ZipError&) = delete;
  ZipError& operator=(const ZipError&) = delete;
  ~ZipError() { zip_error_fini(&error_); }

  zip_error_t* get() { return &error_; }
  std::string text() { return zip_error_strerror(&error_); }

 private:
  zip_error_t error_;
};

}  // namespace

void ZipEntry::Close::operator()(zip_file* file) const {
  zip_fclose(file);
}

// `buffer` must not be empty while data is left: a count of 0 is taken as the end of the entry.
Result<std::size_t> ZipEntry::read(std::span<char> buffer) {
  const zip_int64_t count = zip_fread(file_.get(), buffer.data(), buffer.size());
  if (count < 0) return fail(zip_file_strerror(file_.get()));
  // libzip does not hold an entry to its declared size, which callers rely on to bound their work.
  bytes_read_ += count;
  // With a declared size of 10, reads of 8 and 4 bytes fail at 12, and a read of 8 followed by 0
  // fails because 2 are missing.
  if (bytes_read_ > size_ || (count == 0 && bytes_read_ < size_)) return fail(ZipError(ZIP_ER_INCONS).text());
  return count;
}

void ZipReader::Close::operator()(zip* archive) const {
  // Closes the archive without writing anything and releases its source too.
  zip_discard(archive);
}

Result<ZipReader> ZipReader::open_file(const std::filesystem::path& path) {
  ZipError error;
#ifdef _WIN32
  zip_source* source = zip_source_win32w_create(path.c_str(), 0, -1, error.get());
  if (!source) return fail(error.text());
#else
  // The library's own opening would wait for a writer on a named pipe.
  FileDescriptor file = open_for_reading(path);
  EK_TRY(regular_file_status(file));
  std::FILE* stream = ::fdopen(file.get(), "rb");
  if (!stream) return fail(last_os_error_text());
  // The stream owns the descriptor from here on. Releasing it earlier would leak it when `fdopen`
  // fails, and keeping it would close it twice.
  std::ignore = file.release();
  zip_source* source = zip_source_filep_create(stream, 0, -1, error.get());
  if (!source) {
    // The source takes over the stream only when it is created.
    std::fclose(stream);
    return fail(error.text());
  }
#endif
  return open_source(source);
}

Result<ZipReader> ZipReader::open_bytes(std::string_view bytes) {
  ZipError error;
  // The 0 tells libzip not to free the bytes, which stay the caller's.
  zip_source* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, error.get());
  if (!source) return fail(error.text());
  return open_source(source);
}

Result<ZipReader> ZipReader::open_source(zip_source* source) {
  ZipError error;
  ZipReader reader;
  reader.archive_.reset(zip_open_from_source(source, ZIP_RDONLY, error.get()));
  if (!reader.archive_) {
    // libzip takes the source over only when opening succeeds; after a failure it is still ours to
    // free.
    zip_source_free(source);
    return fail(error.text());
  }
  auto records = read_zip_directory(source);
  if (!records) return fail(ZipError(ZIP_ER_NOZIP).text());
  if (std::ssize(*records) != zip_get_num_entries(reader.archive_.get(), 0)) {
    return fail(ZipError(ZIP_ER_INCONS).text());
  }
  // A plain pointer is enough, since the archive keeps its source open for as long as the reader
  // holds it.
  reader.source_ = source;
  reader.records_ = *std::move(records);
  reader.has_one_directory_ = has_one_directory_end(source);
  return reader;
}

Result<ZipEntry> ZipReader::open_entry(std::size_t index) {
  zip_stat_t stat;
  // This call also refuses an index past the last entry, so it must come before `records_[index]`.
  if (zip_stat_index(archive_.get(), index, 0, &stat) != 0) return fail(zip_strerror(archive_.get()));
  if (!has_local_header(source_, records_[index])) return fail("Invalid local file header");

  ZipEntry entry;
  entry.file_.reset(zip_fopen_index(archive_.get(), index, 0));
  if (!entry.file_) return fail(zip_strerror(archive_.get()));
  entry.name_ = records_[index].name;
  entry.size_ = stat.size;
  return entry;
}

Result<ZipEntryFacts> ZipReader::entry_facts(std::size_t index) {
  zip_stat_t stat;
  if (zip_stat_index(archive_.get(), index, 0, &stat) != 0) return fail(zip_strerror(archive_.get()));
  if (!has_one_directory_) return fail(ZipError(ZIP_ER_INCONS).text());
  constexpr zip_uint64_t k_needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
  // libzip fills in only the fields whose bits are set in `valid`; the others must not be passed
  // on as facts.
  if ((stat.valid & k_needed) != k_needed) return fail(ZipError(ZIP_ER_INCONS).text());
  const std::uint32_t offset = records_[index].local_header_offset;
  return ZipEntryFacts{
      .local_header_offset = offset == 0xFFFFFFFF ? std::numeric_limits<std::uint64_t>::max() : offset,
      .method = stat.comp_method,
      .compressed_size = stat.comp_size,
      .size = stat.size,
      .crc = stat.crc,
  };
}

}  // namespace emberkeep
