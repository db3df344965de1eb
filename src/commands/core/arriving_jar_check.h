#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/digest.h"
#include "platform/zip_stream_check.h"

namespace emberkeep {

/// What the arriving bytes showed once they were all in.
struct ArrivedJarFindings {
  /// The digest asked for, in lower-case hexadecimal.
  std::optional<std::string> digest_hex;
  /// The entries whose data was read to its end on the way.
  std::vector<ZipEntryFacts> entries;
};

/// Reads a jar's bytes on a thread of its own while the download brings them in: the digest that the
/// download is to be compared with, and the entries of the archive front to back, so that the check of the
/// whole jar afterwards need not inflate them again.
class ArrivingJarCheck {
 public:
  /// `algorithm`: the digest to take; none takes none. `max_inflated_bytes` bounds the inflating.
  ArrivingJarCheck(std::optional<DigestAlgorithm> algorithm, std::uint64_t max_inflated_bytes);
  ArrivingJarCheck(const ArrivingJarCheck&) = delete;
  ArrivingJarCheck& operator=(const ArrivingJarCheck&) = delete;
  /// Lets the thread end without waiting for the bytes it has not read.
  ~ArrivingJarCheck();

  /// Hands over the next bytes. Waits while more than a few megabytes are still unread, so that memory
  /// stays bounded when the network is faster than the reading.
  void add(std::string_view bytes);

  /// Waits until every byte handed over has been read, and tells what they showed. Call it once.
  [[nodiscard]] ArrivedJarFindings finish();

 private:
  void read_arrivals();

  std::optional<Digest> digest_;
  ZipStreamCheck archive_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> arrivals_;
  std::size_t queued_bytes_ = 0;
  bool ended_ = false;
  /// Last, so that it starts after, and is joined before, everything it uses.
  std::jthread reader_;
};

}  // namespace emberkeep
