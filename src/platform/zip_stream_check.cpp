/*
 * Reads a ZIP archive from front to back as its bytes arrive, and measures the size and CRC-32 of
 * its entries from the data itself. `add` drives a state machine from header to names to data, and
 * to a descriptor where there is one. Small entries are collected whole and measured by helper
 * threads, or on the spot without helpers; larger ones are measured as they pass. `mutex_` guards
 * the queue, the records and the end flag, and `changed_` wakes helpers and a waiting reader
 * alike. What cannot be read stops the machine but keeps earlier records. `finish` waits for the
 * helpers and comes last.
 */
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
/// Larger entries are inflated as they arrive rather than kept whole for a helper.
constexpr std::uint64_t k_largest_job = 16 * 1024 * 1024;
constexpr std::size_t k_max_queued_bytes = 64 * 1024 * 1024;

/// The little-endian number of `width` bytes at `offset`.
std::uint64_t field(std::string_view record, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  while (width-- > 0) value = value << 8 | static_cast<unsigned char>(record[offset + width]);
  return value;
}

std::uint32_t crc_of(std::uint32_t crc, std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
}

// `More` asks for further input, `Ended` means that the deflate stream closed itself, and `Failed`
// covers damaged data as well as the limit.
enum class Inflated { More, Ended, Failed };

/// Inflates what `stream` can of the front of `bytes`, which it takes off, and adds what comes out to
/// `entry`; counts it in `total` too, and fails past `max` there.
Inflated inflate_some(z_stream_s& stream, std::string_view& bytes, ZipEntryFacts& entry,
                      std::atomic<std::uint64_t>& total, std::uint64_t max) {
  std::array<Bytef, 64 * 1024> output{};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  // zlib counts input in 32 bits, so at most 1 GiB is offered at a time; the rest stays in `bytes`
  // for the next call.
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1U << 30));
  const uInt offered = stream.avail_in;
  int status = Z_OK;
  while (status == Z_OK && stream.avail_in > 0) {
    stream.next_out = output.data();
    stream.avail_out = output.size();
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = output.size() - stream.avail_out;
    entry.crc = crc_of(entry.crc, {reinterpret_cast<const char*>(output.data()), produced});
    entry.size += produced;
    // The total is shared by all threads and checked after each block of output, so a thread
    // produces at most 64 KiB beyond the limit before it gives up.
    if (total += produced; total > max) return Inflated::Failed;
    // A full output buffer with no input taken is no error: there is more output to take.
    if (status == Z_BUF_ERROR && produced > 0) status = Z_OK;
  }
  // Input behind the end of the stream is not taken: it belongs to the descriptor or the next
  // header.
  const uInt taken = offered - stream.avail_in;
  entry.compressed_size += taken;
  bytes.remove_prefix(taken);
  if (status == Z_STREAM_END) return Inflated::Ended;
  return status == Z_OK || status == Z_BUF_ERROR ? Inflated::More : Inflated::Failed;
}

}  // namespace

void ZipStreamCheck::EndInflater::operator()(z_stream_s* stream) const {
  inflateEnd(stream);
  delete stream;
}

ZipStreamCheck::Inflater ZipStreamCheck::new_inflater() {
  Inflater inflater(new z_stream_s{});
  // Raw deflate data, as ZIP entries hold it.
  if (inflateInit2(inflater.get(), -MAX_WBITS) != Z_OK) {
    // Released first, so that the deleter does not call `inflateEnd` on a stream that was never
    // set up.
    delete inflater.release();
    return nullptr;
  }
  return inflater;
}

ZipStreamCheck::ZipStreamCheck(std::uint64_t max_inflated_bytes, unsigned helper_threads)
    : max_inflated_bytes_(max_inflated_bytes), inflater_(new_inflater()) {
  if (!inflater_) stage_ = Stage::Stopped;
  for (unsigned helper = 0; helper < helper_threads; ++helper) helpers_.emplace_back([this] { help(); });
}

ZipStreamCheck::~ZipStreamCheck() {
  {
    const std::scoped_lock lock(mutex_);
    ended_ = true;
    // Dropping the queue lets the helpers leave after their current job, whereas `finish` leaves
    // it for them to work off.
    jobs_.clear();
  }
  changed_.notify_all();
}

void ZipStreamCheck::add(std::string_view bytes) {
  while (!bytes.empty()) {
    switch (stage_) {
      case Stage::Header:
        if (gather(bytes, k_local_header_size)) read_header();
        break;
      case Stage::Names:
        if (gather(bytes, names_size_)) read_names();
        break;
      case Stage::Whole:
        read_whole(bytes);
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

std::vector<ZipEntryFacts> ZipStreamCheck::finish() {
  {
    const std::scoped_lock lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
  // The helpers must be gone before the records are touched without the lock. They finish jobs in
  // no fixed order, hence the sort.
  helpers_.clear();
  std::ranges::sort(entries_, {}, &ZipEntryFacts::local_header_offset);
  return std::move(entries_);
}

// Collects `size` bytes across calls. For a 30-byte header arriving as 12 and then 40 bytes, the
// first call takes 12 and returns false, the second takes 18, returns true and leaves 22.
// `pending_` must be empty when a stage begins.
bool ZipStreamCheck::gather(std::string_view& bytes, std::size_t size) {
  const std::size_t taken = std::min(bytes.size(), size - pending_.size());
  pending_.append(bytes.substr(0, taken));
  bytes.remove_prefix(taken);
  return pending_.size() == size;
}

void ZipStreamCheck::read_header() {
  const std::string_view header = pending_;
  flags_ = static_cast<std::uint16_t>(field(header, 6, 2));
  // `position_` moves only after a part has been used, so here it is still the offset of the
  // header's first byte.
  entry_ = {.local_header_offset = position_, .method = static_cast<std::uint16_t>(field(header, 8, 2))};
  declared_compressed_size_ = field(header, 18, 4);
  name_size_ = field(header, 26, 2);
  names_size_ = name_size_ + field(header, 28, 2);
  // Stored data has no end mark of its own, so its length must be known beforehand; a deflate
  // stream shows where it ends.
  const bool stored_of_known_length = entry_.method == k_stored && (flags_ & k_has_descriptor) == 0;
  // The central directory after the last entry has another signature, so a sound archive ends in
  // `Stopped` as well.
  const bool readable = header.starts_with(k_local_header_signature) && (flags_ & k_encrypted) == 0 &&
                        (entry_.method == k_deflated || stored_of_known_length);
  position_ += pending_.size();
  pending_.clear();
  stage_ = readable ? Stage::Names : Stage::Stopped;
  // With no names to wait for, the step runs now; an archive piece ending here would otherwise
  // leave it undone until more bytes came.
  if (readable && names_size_ == 0) read_names();
}

void ZipStreamCheck::read_names() {
  // The name, then the extra fields: a ZIP64 one means 8-byte sizes in the data descriptor.
  const std::string_view extra = std::string_view(pending_).substr(name_size_);
  zip64_ = false;
  // Each extra field is a 2-byte id, a 2-byte size and its data, so one with 16 bytes of data
  // moves `at` by 20.
  for (std::size_t at = 0; at + 4 <= extra.size(); at += 4 + field(extra, at + 2, 2)) {
    if (field(extra, at, 2) == 0x0001) zip64_ = true;
  }
  position_ += pending_.size();
  pending_.clear();
  const bool length_known = (flags_ & k_has_descriptor) == 0 && declared_compressed_size_ != k_in_zip64_field;
  if (length_known && declared_compressed_size_ <= k_largest_job) {
    stage_ = Stage::Whole;
    whole_.clear();
    whole_.reserve(declared_compressed_size_);
    // `read_whole` runs only when there are bytes to take, so an entry without data is completed
    // here.
    if (declared_compressed_size_ == 0) {
      hand_over({.entry = entry_, .data = {}});
      stage_ = Stage::Header;
    }
    return;
  }
  // A stored entry whose length is in its ZIP64 field is left to the whole reader.
  const bool inflater_ready = entry_.method == k_deflated && inflateReset(inflater_.get()) == Z_OK;
  stage_ = inflater_ready || (entry_.method == k_stored && length_known) ? Stage::Data : Stage::Stopped;
}

void ZipStreamCheck::read_whole(std::string_view& bytes) {
  const std::size_t taken = std::min<std::uint64_t>(bytes.size(), declared_compressed_size_ - whole_.size());
  whole_.append(bytes.substr(0, taken));
  position_ += taken;
  bytes.remove_prefix(taken);
  if (whole_.size() < declared_compressed_size_) return;
  hand_over({.entry = entry_, .data = std::move(whole_)});
  whole_ = {};
  stage_ = Stage::Header;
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
  const std::size_t before = bytes.size();
  const Inflated inflated = inflate_some(*inflater_, bytes, entry_, inflated_bytes_, max_inflated_bytes_);
  // Counts only what the inflater took, which keeps later header offsets exact.
  position_ += before - bytes.size();
  if (inflated == Inflated::Ended) {
    end_data();
  } else if (inflated == Inflated::Failed) {
    stage_ = Stage::Stopped;
  }
}

void ZipStreamCheck::end_data() {
  if ((flags_ & k_has_descriptor) != 0) {
    stage_ = Stage::Descriptor;
    return;
  }
  record(entry_);
  stage_ = Stage::Header;
}

void ZipStreamCheck::read_descriptor() {
  // The signature is optional; a CRC-32 that happens to equal it is told apart by the CRC-32 after it.
  const std::string_view bytes = pending_;
  const bool signed_descriptor =
      bytes.starts_with(k_descriptor_signature) && field(bytes, 4, 4) == entry_.crc;
  const std::size_t start = signed_descriptor ? 4 : 0;
  const std::size_t width = zip64_ ? 8 : 4;
  // The length is known only now, though 24 bytes were gathered: a signed descriptor with 4-byte
  // sizes uses 4 + 4 + 8 = 16 of them, and the other 8 go back.
  const std::size_t used = start + 4 + 2 * width;
  const bool agrees = field(bytes, start, 4) == entry_.crc &&
                      field(bytes, start + 4, width) == entry_.compressed_size &&
                      field(bytes, start + 4 + width, width) == entry_.size;
  record(entry_);
  const std::string rest = pending_.substr(used);
  position_ += used;
  pending_.clear();
  stage_ = agrees ? Stage::Header : Stage::Stopped;
  // Stage and `pending_` must be set before this call, which uses both. At most 24 - 12 = 12 bytes
  // are left, fewer than a header, so the call cannot come back here.
  add(rest);
}

void ZipStreamCheck::hand_over(Job job) {
  if (helpers_.empty()) {
    // `inflater_` is free at this point, because an entry collected whole does not use it while
    // its bytes arrive.
    measure(job, inflater_.get());
    return;
  }
  std::unique_lock lock(mutex_);
  // Holds the reader back while helpers are behind. The check comes before the job is added, so
  // the queue can exceed 64 MiB by one job of up to 16 MiB.
  changed_.wait(lock, [&] { return queued_bytes_ < k_max_queued_bytes; });
  queued_bytes_ += job.data.size();
  jobs_.push_back(std::move(job));
  lock.unlock();
  changed_.notify_all();
}

// A job whose data does not inflate as a whole leaves no record, so its entry is missing from the
// result of `finish`.
void ZipStreamCheck::measure(Job& job, z_stream_s* inflater) {
  ZipEntryFacts& entry = job.entry;
  std::string_view data = job.data;
  if (entry.method == k_stored) {
    entry.crc = crc_of(0, data);
    entry.size = entry.compressed_size = data.size();
    record(entry);
    return;
  }
  // The whole data must be one deflate stream, ending at its last byte.
  if (!inflater || inflateReset(inflater) != Z_OK) return;
  if (inflate_some(*inflater, data, entry, inflated_bytes_, max_inflated_bytes_) == Inflated::Ended &&
      data.empty()) {
    record(entry);
  }
}

void ZipStreamCheck::help() {
  // An inflater holds the state of one stream, so each helper needs its own.
  const Inflater inflater = new_inflater();
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return ended_ || !jobs_.empty(); });
    // An empty queue after the wait means that the end was declared; jobs still queued at that
    // time are done first.
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Measuring must run without the lock: `record` takes the same mutex, and the other helpers
    // would have to wait.
    lock.unlock();
    measure(job, inflater.get());
    lock.lock();
    // Bytes count as queued until their job is measured, so the limit covers jobs in progress too.
    queued_bytes_ -= job.data.size();
    changed_.notify_all();
  }
}

void ZipStreamCheck::record(const ZipEntryFacts& entry) {
  const std::scoped_lock lock(mutex_);
  entries_.push_back(entry);
}

}  // namespace emberkeep
