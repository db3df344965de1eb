#include "commands/core/arriving_jar_check.h"

#include <algorithm>

namespace emberkeep {
namespace {

constexpr std::size_t k_max_queued_bytes = 16 * 1024 * 1024;

/// The threads that inflate besides the one that reads: enough to keep pace with a fast network, and one
/// processor left to the rest.
unsigned inflating_threads() {
  return std::clamp(std::thread::hardware_concurrency(), 2U, 5U) - 1;
}

std::optional<Digest> digest_of(std::optional<DigestAlgorithm> algorithm) {
  if (!algorithm) return std::nullopt;
  return Digest(*algorithm);
}

}  // namespace

ArrivingJarCheck::ArrivingJarCheck(std::optional<DigestAlgorithm> algorithm, std::uint64_t max_inflated_bytes)
    : digest_(digest_of(algorithm)),
      archive_(max_inflated_bytes, inflating_threads()),
      reader_([this] { read_arrivals(); }) {}

ArrivingJarCheck::~ArrivingJarCheck() {
  {
    const std::scoped_lock lock(mutex_);
    ended_ = true;
    arrivals_.clear();
  }
  changed_.notify_all();
}

void ArrivingJarCheck::add(std::string_view bytes) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queued_bytes_ < k_max_queued_bytes; });
  arrivals_.emplace_back(bytes);
  queued_bytes_ += bytes.size();
  lock.unlock();
  changed_.notify_all();
}

ArrivedJarFindings ArrivingJarCheck::finish() {
  {
    const std::scoped_lock lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
  reader_.join();
  return {.digest_hex = digest_ ? std::optional(digest_->finish_hex()) : std::nullopt,
          .entries = archive_.finish()};
}

void ArrivingJarCheck::read_arrivals() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return ended_ || !arrivals_.empty(); });
    if (arrivals_.empty()) return;
    const std::string bytes = std::move(arrivals_.front());
    arrivals_.pop_front();
    lock.unlock();
    if (digest_) digest_->update(bytes);
    archive_.add(bytes);
    lock.lock();
    queued_bytes_ -= bytes.size();
    changed_.notify_all();
  }
}

}  // namespace emberkeep
