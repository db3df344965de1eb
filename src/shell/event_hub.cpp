/*
 * Sends each event to all open streams as server-sent-event text. The hub builds a frame once and
 * the streams share it; each queues it in its own backlog until its reader calls `take`. The hub
 * holds only weak references, so a stream is gone when its reader releases it. A backlog over its
 * byte limit sheds older frames of the event name that fills it most, and notices take the place
 * of those with a source. The hub's lock is taken before a stream's, never the other way round.
 */
#include "shell/event_hub.h"

#include <algorithm>
#include <map>
#include <utility>

namespace emberkeep {
namespace {

// The fixed text of a frame: 7 bytes for "event: ", 7 for the line break and "data: ", and 2 for
// the blank line.
constexpr size_t k_framing_bytes = 16;

// The payload must be free of line breaks, because one would end the data field early.
void append_frame(std::string& text, std::string_view name, std::string_view payload_json) {
  text.append("event: ").append(name).append("\ndata: ").append(payload_json).append("\n\n");
}

/// The frame of one event.
std::shared_ptr<EventStream::Frame> frame_of(std::string_view name, std::string_view payload_json) {
  auto frame = std::make_shared<EventStream::Frame>();
  frame->name = name;
  frame->text.reserve(name.size() + payload_json.size() + k_framing_bytes);
  append_frame(frame->text, name, payload_json);
  return frame;
}

}  // namespace

void EventStream::push(std::shared_ptr<const Frame> frame) {
  std::unique_lock lock(mutex_);
  // A reader sleeps only while the backlog is empty, so later pushes need not wake it.
  const bool reader_may_wait = backlog_.empty();
  backlog_bytes_ += frame->text.size();
  backlog_.push_back(std::move(frame));
  // Stops as well when shedding no longer saves bytes, in which case the backlog may stay above
  // its limit.
  while (backlog_bytes_ > max_backlog_bytes_ && shed_backlog()) {
  }
  lock.unlock();
  if (reader_may_wait) wake_.notify_one();
}

// An empty text means that the time ran out without events. None comes only after `end`, once the
// backlog has been read out, so the last events are still delivered.
std::optional<std::string> EventStream::take(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, limit, [&] { return !backlog_.empty() || ended_; });
  if (backlog_.empty() && ended_) return std::nullopt;
  // A bounded piece: a large text would be new memory, and new memory costs a page fault per page.
  size_t count = 0;
  size_t size = 0;
  // The first frame is taken whatever its size; otherwise one larger than the limit would block
  // the stream for good.
  for (; count < backlog_.size() && (count == 0 || size + backlog_[count]->text.size() <= k_max_take_bytes);
       ++count) {
    size += backlog_[count]->text.size();
  }
  std::vector<std::shared_ptr<const Frame>> frames(std::make_move_iterator(backlog_.begin()),
                                                   std::make_move_iterator(backlog_.begin() + count));
  backlog_.erase(backlog_.begin(), backlog_.begin() + count);
  backlog_bytes_ -= size;
  // Only pointers are moved under the lock; the text is copied without holding up `push`.
  lock.unlock();

  std::string text;
  text.reserve(size);
  for (const auto& frame : frames) text += frame->text;
  return text;
}

void EventStream::end() {
  const std::lock_guard lock(mutex_);
  ended_ = true;
  wake_.notify_one();
}

bool EventStream::shed_backlog() {
  std::map<std::string, size_t> bytes_by_name;
  for (const auto& frame : backlog_) bytes_by_name[frame->name] += frame->text.size();
  const auto flood =
      std::ranges::max_element(bytes_by_name, {}, [](const auto& entry) { return entry.second; });

  struct Gap {
    size_t skipped = 0;
    /// Where the source's last dropped frame was.
    size_t index = 0;
  };
  std::map<std::string, Gap> gaps;
  size_t shed_bytes = 0;
  // Drops from the oldest on until more than half of the flood has gone: of ten frames of 100
  // bytes, 500 is not yet enough, so six go. The emptied places remain until the end, which keeps
  // the noted indexes valid.
  for (size_t index = 0; index < backlog_.size() && shed_bytes <= flood->second / 2; ++index) {
    if (backlog_[index]->name != flood->first) continue;
    const auto frame = std::exchange(backlog_[index], nullptr);
    shed_bytes += frame->text.size();
    if (!frame->source.empty() && gap_notice_) {
      Gap& gap = gaps[frame->source];
      // A dropped notice passes its count on: one that stood for 40 lines and a frame of 10 become
      // a notice for 50.
      gap.skipped += frame->events + frame->skipped;
      gap.index = index;
    }
  }

  size_t notice_bytes = 0;
  for (auto& [source, gap] : gaps) {
    auto notice = frame_of(flood->first, (*gap_notice_)(source, gap.skipped));
    notice->source = source;
    notice->events = 0;
    notice->skipped = gap.skipped;
    notice_bytes += notice->text.size();
    // In the place of the source's last dropped frame, the notice comes before the lines that
    // survive.
    backlog_[gap.index] = std::move(notice);
  }
  std::erase(backlog_, nullptr);
  backlog_bytes_ = backlog_bytes_ - shed_bytes + notice_bytes;
  return shed_bytes > notice_bytes;
}

std::shared_ptr<EventStream> EventHub::open_stream(size_t max_backlog_bytes) {
  auto stream = std::make_shared<EventStream>(max_backlog_bytes, gap_notice_);
  const std::lock_guard lock(mutex_);
  // A stream opened after `end_streams` must end at once, or its reader would wait for an end that
  // has already been given.
  if (ended_) stream->end();
  std::erase_if(streams_, [](const auto& kept) { return kept.expired(); });
  streams_.push_back(stream);
  return stream;
}

bool EventHub::has_open_stream() {
  const std::lock_guard lock(mutex_);
  return std::ranges::any_of(streams_, [](const auto& kept) { return !kept.expired(); });
}

void EventHub::emit(std::string_view name, std::string_view payload_json) {
  push_to_streams(frame_of(name, payload_json));
}

// The batch becomes a single frame, so a backlog keeps or drops it as a whole.
void EventHub::emit_each(std::string_view name, std::span<const std::string_view> payloads_json,
                         std::string_view source) {
  if (payloads_json.empty()) return;
  auto frame = std::make_shared<EventStream::Frame>();
  frame->name = name;
  frame->source = source;
  frame->events = payloads_json.size();
  size_t size = 0;
  for (const std::string_view payload : payloads_json) size += name.size() + payload.size() + k_framing_bytes;
  frame->text.reserve(size);
  for (const std::string_view payload : payloads_json) append_frame(frame->text, name, payload);
  push_to_streams(std::move(frame));
}

void EventHub::push_to_streams(std::shared_ptr<const EventStream::Frame> frame) {
  // Held during all the pushes, so that every stream gets events from different threads in the
  // same order.
  const std::lock_guard lock(mutex_);
  for (const auto& kept : streams_) {
    if (const auto stream = kept.lock()) stream->push(frame);
  }
}

void EventHub::end_streams() {
  const std::lock_guard lock(mutex_);
  ended_ = true;
  for (const auto& kept : streams_) {
    if (const auto stream = kept.lock()) stream->end();
  }
}

}  // namespace emberkeep
