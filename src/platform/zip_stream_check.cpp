#include "platform/zip_stream_check.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace emberkeep {
namespace {

constexpr std::size_t k_local_header_size = 30;
constexpr std::string_view k_local_header_signature = "PK\3\4";
constexpr std::string_view k_descriptor_signature = "PK\7\10";
constexpr std::uint16_t k_encrypted = 0x0001 | 0x0040;
constexpr std::uint16_t k_has_descriptor = 0x0008;
constexpr std::uint16_t k_stored = 0;
constexpr std::uint16_t k_deflated = 8;
constexpr std::uint32_t k_in_zip64_field = 0xFFFFFFFF;
/// The longest data descriptor: signature, CRC-32 and two 8-byte sizes.
constexpr std::size_t k_longest_descriptor = 24;

/// The little-endian number of `width` bytes at `offset`.
std::uint64_t field(std::string_view record, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  while (width-- > 0) value = value << 8 | static_cast<unsigned char>(record[offset + width]);
  return value;
}

std::uint32_t crc_of(std::uint32_t crc, std::string_view bytes) {
  // zlib takes lengths of its own width; the chunks it is given here are far smaller.
  return static_cast<std::uint32_t>(
      ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

void ZipStreamCheck::EndInflater::operator()(z_stream_s* stream) const {
  inflateEnd(stream);
  delete stream;
}

ZipStreamCheck::ZipStreamCheck(std::uint64_t max_inflated_bytes)
    : max_inflated_bytes_(max_inflated_bytes), inflater_(new z_stream_s{}) {
  // Raw deflate data, as ZIP entries hold it.
  if (inflateInit2(inflater_.get(), -MAX_WBITS) != Z_OK) {
    inflater_.release();
    stage_ = Stage::Stopped;
  }
}

ZipStreamCheck::~ZipStreamCheck() = default;

void ZipStreamCheck::add(std::string_view bytes) {
  while (!bytes.empty()) {
    switch (stage_) {
      case Stage::Header:
        if (gather(bytes, k_local_header_size)) read_header();
        break;
      case Stage::Names:
        if (gather(bytes, names_size_)) read_names();
        break;
      case Stage::Data:
        read_data(bytes);
        break;
      case Stage::Descriptor:
        if (gather(bytes, k_longest_descriptor)) read_descriptor();
        break;
      case Stage::Stopped:
        return;
    }
  }
}

bool ZipStreamCheck::gather(std::string_view& bytes, std::size_t size) {
  const std::size_t taken = std::min(bytes.size(), size - pending_.size());
  pending_.append(bytes.substr(0, taken));
  bytes.remove_prefix(taken);
  return pending_.size() == size;
}

void ZipStreamCheck::read_header() {
  const std::string_view header = pending_;
  flags_ = static_cast<std::uint16_t>(field(header, 6, 2));
  entry_ = {.offset = position_, .method = static_cast<std::uint16_t>(field(header, 8, 2))};
  declared_compressed_size_ = field(header, 18, 4);
  name_size_ = field(header, 26, 2);
  names_size_ = name_size_ + field(header, 28, 2);
  const bool stored_of_known_length = entry_.method == k_stored && (flags_ & k_has_descriptor) == 0;
  const bool readable = header.starts_with(k_local_header_signature) && (flags_ & k_encrypted) == 0 &&
                        (entry_.method == k_deflated || stored_of_known_length);
  position_ += pending_.size();
  pending_.clear();
  stage_ = readable ? Stage::Names : Stage::Stopped;
  if (readable && names_size_ == 0) read_names();
}

void ZipStreamCheck::read_names() {
  // The name, then the extra fields: a ZIP64 one means 8-byte sizes in the data descriptor.
  const std::string_view extra = std::string_view(pending_).substr(name_size_);
  zip64_ = false;
  for (std::size_t at = 0; at + 4 <= extra.size(); at += 4 + field(extra, at + 2, 2)) {
    if (field(extra, at, 2) == 0x0001) zip64_ = true;
  }
  position_ += pending_.size();
  pending_.clear();
  // A stored entry whose length is in its ZIP64 field is left to the whole reader.
  const bool length_known = !(entry_.method == k_stored && declared_compressed_size_ == k_in_zip64_field);
  const bool inflater_ready = entry_.method != k_deflated || inflateReset(inflater_.get()) == Z_OK;
  stage_ = length_known && inflater_ready ? Stage::Data : Stage::Stopped;
  if (stage_ == Stage::Data && entry_.method == k_stored && declared_compressed_size_ == 0) end_data();
}

void ZipStreamCheck::read_data(std::string_view& bytes) {
  if (entry_.method == k_stored) {
    read_stored(bytes);
  } else {
    read_deflated(bytes);
  }
}

void ZipStreamCheck::read_stored(std::string_view& bytes) {
  const std::uint64_t taken = std::min<std::uint64_t>(bytes.size(), declared_compressed_size_ - entry_.size);
  entry_.crc = crc_of(entry_.crc, bytes.substr(0, taken));
  entry_.size += taken;
  entry_.compressed_size += taken;
  position_ += taken;
  bytes.remove_prefix(taken);
  if (entry_.size == declared_compressed_size_) end_data();
}

void ZipStreamCheck::read_deflated(std::string_view& bytes) {
  std::array<Bytef, 64 * 1024> output{};
  z_stream_s& stream = *inflater_;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1U << 30));
  const uInt offered = stream.avail_in;
  int status = Z_OK;
  while (status == Z_OK && stream.avail_in > 0) {
    stream.next_out = output.data();
    stream.avail_out = output.size();
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = output.size() - stream.avail_out;
    entry_.crc = crc_of(entry_.crc, {reinterpret_cast<const char*>(output.data()), produced});
    entry_.size += produced;
    inflated_bytes_ += produced;
    if (inflated_bytes_ > max_inflated_bytes_) status = Z_MEM_ERROR;
    // A full output buffer with no input taken is no error: there is more output to take.
    if (status == Z_BUF_ERROR && produced > 0) status = Z_OK;
  }
  const uInt taken = offered - stream.avail_in;
  entry_.compressed_size += taken;
  position_ += taken;
  bytes.remove_prefix(taken);
  if (status == Z_STREAM_END) {
    end_data();
  } else if (status != Z_OK && status != Z_BUF_ERROR) {
    stage_ = Stage::Stopped;
  }
}

void ZipStreamCheck::end_data() {
  if ((flags_ & k_has_descriptor) != 0) {
    stage_ = Stage::Descriptor;
    return;
  }
  entries_.push_back(entry_);
  stage_ = Stage::Header;
}

void ZipStreamCheck::read_descriptor() {
  // The signature is optional; a CRC-32 that happens to equal it is told apart by the CRC-32 after it.
  const std::string_view bytes = pending_;
  const bool signed_descriptor =
      bytes.starts_with(k_descriptor_signature) && field(bytes, 4, 4) == entry_.crc;
  const std::size_t start = signed_descriptor ? 4 : 0;
  const std::size_t width = zip64_ ? 8 : 4;
  const std::size_t used = start + 4 + 2 * width;
  const bool agrees = field(bytes, start, 4) == entry_.crc &&
                      field(bytes, start + 4, width) == entry_.compressed_size &&
                      field(bytes, start + 4 + width, width) == entry_.size;
  entries_.push_back(entry_);
  const std::string rest = pending_.substr(used);
  position_ += used;
  pending_.clear();
  stage_ = agrees ? Stage::Header : Stage::Stopped;
  add(rest);
}

}  // namespace emberkeep
