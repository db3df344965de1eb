#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct z_stream_s;

namespace emberkeep {

/// What reading one entry's data from its local header to its end showed.
struct StreamedZipEntry {
  /// Where its local header begins in the archive.
  std::uint64_t offset = 0;
  std::uint16_t method = 0;
  /// The bytes of its data as stored, and inflated.
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  /// The CRC-32 of the inflated bytes.
  std::uint32_t crc = 0;
};

/// Reads a ZIP archive front to back while its bytes arrive, before its central directory is there: the data
/// of each entry that is stored or deflated right after its local header is inflated and measured. It stops,
/// keeping what it found, at the first thing that it cannot read this way (the central directory, an
/// encrypted entry, another method, stored data of unknown length, damaged data, more than
/// `max_inflated_bytes` of inflated data in all); what comes after is left to a reader of the whole archive.
/// The caller compares what it found with the central directory: an entry counts only where both agree.
class ZipStreamCheck {
 public:
  explicit ZipStreamCheck(std::uint64_t max_inflated_bytes);
  ZipStreamCheck(const ZipStreamCheck&) = delete;
  ZipStreamCheck& operator=(const ZipStreamCheck&) = delete;
  ~ZipStreamCheck();

  /// The archive's next bytes.
  void add(std::string_view bytes);

  /// The entries read to their end so far, in the archive's order.
  [[nodiscard]] const std::vector<StreamedZipEntry>& entries() const { return entries_; }

 private:
  enum class Stage { Header, Names, Data, Descriptor, Stopped };
  struct EndInflater {
    void operator()(z_stream_s* stream) const;
  };

  /// Moves bytes from the front of `bytes` into `pending_` until it holds `size`; true once it does.
  bool gather(std::string_view& bytes, std::size_t size);
  void read_header();
  void read_names();
  void read_data(std::string_view& bytes);
  void read_stored(std::string_view& bytes);
  void read_deflated(std::string_view& bytes);
  void end_data();
  void read_descriptor();

  std::uint64_t max_inflated_bytes_;
  std::uint64_t inflated_bytes_ = 0;
  std::unique_ptr<z_stream_s, EndInflater> inflater_;
  Stage stage_ = Stage::Header;
  std::string pending_;
  /// The archive's offset of the first byte not yet read into a record.
  std::uint64_t position_ = 0;
  /// The entry being read, and what its local header says.
  StreamedZipEntry entry_;
  std::uint16_t flags_ = 0;
  std::size_t name_size_ = 0;
  /// The name's and the extra fields' bytes together.
  std::size_t names_size_ = 0;
  std::uint64_t declared_compressed_size_ = 0;
  bool zip64_ = false;
  std::vector<StreamedZipEntry> entries_;
};

}  // namespace emberkeep
