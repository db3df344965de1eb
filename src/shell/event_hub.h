#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emberkeep {

/// The payload of the one event that stands in a stream for `skipped` dropped events of `source`.
using GapNotice = std::function<std::string(std::string_view source, size_t skipped)>;

/// The events that one page has not been sent yet.
class EventStream {
 public:
  /// One event, or several of one kind, in the server-sent form, shared by every stream.
  struct Frame {
    std::string name;
    std::string text;
    /// Whose events these are, such as a server's console; empty when dropping them needs no word.
    std::string source;
    size_t events = 1;
    /// For a gap notice, how many events of `source` it stands for.
    size_t skipped = 0;
  };

  static constexpr size_t k_max_take_bytes = 1 << 20;

  explicit EventStream(size_t max_backlog_bytes, std::shared_ptr<const GapNotice> gap_notice = {})
      : max_backlog_bytes_(max_backlog_bytes), gap_notice_(std::move(gap_notice)) {}

  /// Never waits for the reader. When the backlog outgrows its limit, the kind of event that fills most of it
  /// loses its older half, so a flood of console lines costs no status change. Where events of a source were
  /// dropped, one gap notice of the same kind takes the place of the last of them and names how many; a
  /// notice that is dropped in turn passes its count on to the next.
  void push(std::shared_ptr<const Frame> frame);

  /// At most `k_max_take_bytes` of the backlog's oldest events (or its one oldest frame) as one text, waiting
  /// up to `limit` for a first event (empty when none came). None once the stream has ended and nothing is
  /// left.
  [[nodiscard]] std::optional<std::string> take(std::chrono::milliseconds limit);

  void end();

 private:
  /// False when it freed nothing: the backlog holds little but gap notices.
  bool shed_backlog();

  const size_t max_backlog_bytes_;
  const std::shared_ptr<const GapNotice> gap_notice_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::shared_ptr<const Frame>> backlog_;
  size_t backlog_bytes_ = 0;
  bool ended_ = false;
};

/// Passes each event to every open stream, in one order for all of them. Safe to use from any thread.
class EventHub {
 public:
  static constexpr size_t k_max_backlog_bytes = 16 << 20;

  /// Without `gap_notice`, events are dropped without a word.
  explicit EventHub(GapNotice gap_notice = {})
      : gap_notice_(gap_notice ? std::make_shared<const GapNotice>(std::move(gap_notice)) : nullptr) {}

  /// A stream of the events from now on. It is open for as long as it is kept.
  [[nodiscard]] std::shared_ptr<EventStream> open_stream(size_t max_backlog_bytes = k_max_backlog_bytes);

  [[nodiscard]] bool has_open_stream();

  /// `payload_json` must be compact: a line break would end the event.
  void emit(std::string_view name, std::string_view payload_json);

  /// Several events of one kind, in order, handed to each stream at once. They are shed together; when they
  /// have a `source`, a gap notice takes their place.
  void emit_each(std::string_view name, std::span<const std::string_view> payloads_json,
                 std::string_view source = {});

  /// Ends every stream, also those that are opened later.
  void end_streams();

 private:
  void push_to_streams(std::shared_ptr<const EventStream::Frame> frame);

  const std::shared_ptr<const GapNotice> gap_notice_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<EventStream>> streams_;
  bool ended_ = false;
};

}  // namespace emberkeep
