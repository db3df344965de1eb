#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/zip_directory.h"

struct z_stream_s;

namespace emberkeep {

/// Reads a ZIP archive front to back while its bytes arrive, before its central directory is there: the data
/// of each entry that is stored or deflated right after its local header is inflated and measured. It stops,
/// keeping what it found, at the first thing that it cannot read this way (the central directory, an
/// encrypted entry, another method, stored data of unknown length, damaged data of unknown length, more than
/// `max_inflated_bytes` of inflated data in all); what comes after is left to a reader of the whole archive.
/// The caller compares what it found with the central directory: an entry counts only where both agree.
///
/// Entries whose local header gives their length are inflated on `helper_threads` threads of its own (on the
/// caller's thread when there are none), so that the reading keeps pace with a fast network.
class ZipStreamCheck {
 public:
  ZipStreamCheck(std::uint64_t max_inflated_bytes, unsigned helper_threads);
  ZipStreamCheck(const ZipStreamCheck&) = delete;
  ZipStreamCheck& operator=(const ZipStreamCheck&) = delete;
  /// Lets the helper threads end without waiting for the entries they have not begun.
  ~ZipStreamCheck();

  /// The archive's next bytes. Waits while the helpers have more than a few megabytes still to inflate.
  void add(std::string_view bytes);

  /// Waits for the helpers, and gives the entries read to their end, in the archive's order. Call it once.
  [[nodiscard]] std::vector<ZipEntryFacts> finish();

 private:
  enum class Stage { Header, Names, Whole, Data, Descriptor, Stopped };
  struct EndInflater {
    void operator()(z_stream_s* stream) const;
  };
  using Inflater = std::unique_ptr<z_stream_s, EndInflater>;
  /// An entry whose data is all here, to be measured.
  struct Job {
    ZipEntryFacts entry;
    std::string data;
  };

  static Inflater new_inflater();
  /// Moves bytes from the front of `bytes` into `pending_` until it holds `size`; true once it does.
  bool gather(std::string_view& bytes, std::size_t size);
  void read_header();
  void read_names();
  void read_whole(std::string_view& bytes);
  void read_data(std::string_view& bytes);
  void read_stored(std::string_view& bytes);
  void read_deflated(std::string_view& bytes);
  void end_data();
  void read_descriptor();
  void hand_over(Job job);
  void measure(Job& job, z_stream_s* inflater);
  void help();
  void record(const ZipEntryFacts& entry);

  std::uint64_t max_inflated_bytes_;
  std::atomic<std::uint64_t> inflated_bytes_ = 0;
  Inflater inflater_;
  Stage stage_ = Stage::Header;
  std::string pending_;
  /// The archive's offset of the first byte not yet read into a record.
  std::uint64_t position_ = 0;
  /// The entry being read, and what its local header says.
  ZipEntryFacts entry_;
  std::uint16_t flags_ = 0;
  std::size_t name_size_ = 0;
  /// The name's and the extra fields' bytes together.
  std::size_t names_size_ = 0;
  std::uint64_t declared_compressed_size_ = 0;
  bool zip64_ = false;
  /// The data of the entry being gathered for a helper.
  std::string whole_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::size_t queued_bytes_ = 0;
  bool ended_ = false;
  std::vector<ZipEntryFacts> entries_;
  /// Last, so that they start after, and are joined before, everything they use.
  std::vector<std::jthread> helpers_;
};

}  // namespace emberkeep
