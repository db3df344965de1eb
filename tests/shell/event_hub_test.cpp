/*
 * Fills the streams of an EventHub without reading them, then takes the backlog and compares its
 * event-stream text. Numbered payloads make a lost, repeated or misplaced line visible. The tests
 * cover what a full stream drops, how it reports the gap, how a backlog is cut into pieces and
 * what is left to read after the hub has ended its streams.
 */
#include "shell/event_hub.h"

#include <gmock/gmock.h>

#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace emberkeep {
namespace {

using namespace std::chrono_literals;

/// Emits "0" to "last" as "server-log" events, `batch` at a time.
void flood(EventHub& hub, int last, size_t batch) {
  std::vector<std::string> payloads;
  for (int line = 0; line <= last; ++line) {
    payloads.push_back(std::to_string(line));
    // The second condition sends the incomplete last batch: 10,001 lines in batches of 3 make
    // 3,333 full batches and one of 2.
    if (payloads.size() == batch || line == last) {
      // The views borrow from payloads, so the strings may be cleared only after the emit.
      const std::vector<std::string_view> views(payloads.begin(), payloads.end());
      hub.emit_each("server-log", views);
      payloads.clear();
    }
  }
}

TEST(EventHub, AStreamThatIsNotReadLosesOnlyOldEventsOfTheFlood) {
  constexpr size_t k_limit = 4096;
  for (const size_t batch : {1, 3, 10}) {
    // Shared with the flood, which is left behind when it never ends.
    const auto hub = std::make_shared<EventHub>();
    const auto stalled = hub->open_stream(k_limit);

    std::promise<void> flooded;
    auto flood_end = flooded.get_future();
    // Detached and watched through the promise: if an emit blocked on the full stream, joining the
    // thread would hang the test instead of failing it after ten seconds. The thread's own
    // shared_ptr keeps the hub alive in that case.
    std::thread([hub, batch, flooded = std::move(flooded)]() mutable {
      hub->emit("server-status", "1");
      flood(*hub, 10'000, batch);
      flooded.set_value();
    }).detach();
    ASSERT_EQ(flood_end.wait_for(10s), std::future_status::ready)
        << "an emit never returned, batch " << batch;

    const std::string backlog = stalled->take(0ms).value();
    EXPECT_LE(backlog.size(), k_limit) << batch;
    // The status event is the oldest one in the stream and still there, so room was made by
    // dropping log lines and not simply whatever came first.
    EXPECT_THAT(backlog, testing::StartsWith("event: server-status\ndata: 1\n\n")) << batch;
    EXPECT_THAT(backlog, testing::EndsWith("data: 9999\n\nevent: server-log\ndata: 10000\n\n")) << batch;
  }
}

/// What one stream received of numbered lines "<source> <number>", told apart by source.
struct Received {
  // The number due next from each source, starting at 0. Lines and gap notices both move it
  // forward.
  std::map<std::string, int> next;
  std::map<std::string, size_t> lines;
  std::map<std::string, size_t> named_as_skipped;
  // Frames of other event kinds, kept whole for the test to compare.
  std::vector<std::string> others;

  /// Takes the payloads of "server-log" events; a gap notice "gap <source> <count>" must name exactly the
  /// lines that are missing where it stands.
  void take(std::string_view text) {
    constexpr std::string_view k_line_head = "event: server-log\ndata: ";
    for (const std::string_view frame : split_frames(text)) {
      if (!frame.starts_with(k_line_head)) {
        others.emplace_back(frame);
        continue;
      }
      std::istringstream payload{std::string(frame.substr(k_line_head.size()))};
      std::string word;
      std::string source;
      // A payload is either "line <source> <number>" or "gap <source> <count>", so the first word
      // decides how the third is read.
      payload >> word >> source;
      if (word == "gap") {
        size_t count = 0;
        payload >> count;
        named_as_skipped[source] += count;
        // Moves past the missing lines: with 5 due, "gap alpha 3" makes 8 the only number accepted
        // next from alpha.
        next[source] += static_cast<int>(count);
      } else {
        int number = -1;
        payload >> number;
        ASSERT_EQ(number, next[source]) << source;
        next[source] = number + 1;
        ++lines[source];
      }
    }
  }

  // Cuts the text at the blank lines that end events. Nothing may remain afterwards, which shows
  // that a take does not stop in the middle of an event. The returned views point into the
  // caller's text.
  static std::vector<std::string_view> split_frames(std::string_view text) {
    std::vector<std::string_view> frames;
    for (size_t end = text.find("\n\n"); end != std::string_view::npos; end = text.find("\n\n")) {
      frames.push_back(text.substr(0, end));
      text.remove_prefix(end + 2);
    }
    EXPECT_TRUE(text.empty());
    return frames;
  }
};

TEST(EventHub, AStreamThatFallsBehindIsToldHowManyLinesOfEachSourceItMissed) {
  constexpr int k_lines = 5000;
  const std::vector<std::string> sources = {"alpha", "beta"};
  for (const size_t batch : {1, 7}) {
    // Supplies the payload of the notice that stands in for the skipped lines of one source.
    EventHub hub([](std::string_view source, size_t skipped) {
      return "gap " + std::string(source) + " " + std::to_string(skipped);
    });
    const auto stalled = hub.open_stream(4096);
    hub.emit("server-status", "1");
    for (int first = 0; first < k_lines; first += static_cast<int>(batch)) {
      // Alternates between the sources, so the lines of both are mixed in the backlog and each gap
      // has to be counted for its own source.
      for (const std::string& source : sources) {
        std::vector<std::string> payloads;
        // The last batch may be short: with batches of 7 it starts at 4,998 and holds two lines.
        for (int line = first; line < std::min(k_lines, first + static_cast<int>(batch)); ++line) {
          payloads.push_back("line " + source + " " + std::to_string(line));
        }
        const std::vector<std::string_view> views(payloads.begin(), payloads.end());
        hub.emit_each("server-log", views, source);
      }
    }
    hub.emit_each("server-log", std::vector<std::string_view>{"line gamma 0"});
    // Lets the loop below finish: once the backlog is used up, take returns nullopt.
    hub.end_streams();

    Received received;
    while (const auto text = stalled->take(0ms)) received.take(*text);
    for (const std::string& source : sources) {
      SCOPED_TRACE(source + ", batch " + std::to_string(batch));
      EXPECT_GT(received.named_as_skipped[source], 0U);
      EXPECT_GT(received.lines[source], 0U);
      // Lines received and lines named as skipped must add up to all 5,000, so nothing is lost
      // silently or counted twice.
      EXPECT_EQ(received.lines[source] + received.named_as_skipped[source], size_t{k_lines});
      EXPECT_EQ(received.next[source], k_lines);
    }
    // Events without a source are dropped without a word, as before; other kinds are kept.
    EXPECT_EQ(received.named_as_skipped.count("gamma"), 0U);
    EXPECT_THAT(received.others, testing::ElementsAre("event: server-status\ndata: 1"));
  }
}

TEST(EventHub, EventsHandedOverTogetherReadAsIfSentOneByOne) {
  EventHub hub;
  const auto together = hub.open_stream();
  hub.emit("server-status", "1");
  flood(hub, 2, 3);
  // An empty list must leave no trace in the stream, not even an empty event.
  hub.emit_each("server-log", {});
  hub.emit("server-status", "2");

  EXPECT_EQ(together->take(0ms),
            "event: server-status\ndata: 1\n\n"
            "event: server-log\ndata: 0\n\nevent: server-log\ndata: 1\n\nevent: server-log\ndata: 2\n\n"
            "event: server-status\ndata: 2\n\n");
}

TEST(EventHub, ALargeBacklogIsTakenInBoundedPiecesInOrder) {
  EventHub hub;
  const auto stream = hub.open_stream();
  std::string sent;
  for (int event = 0; event < 3000; ++event) {
    const std::string payload = std::to_string(event) + std::string(1000, 'x');
    hub.emit("server-log", payload);
    sent += "event: server-log\ndata: " + payload + "\n\n";
  }
  // A single event of twice the limit cannot be cut, so it has to come out whole. The check in the
  // loop accepts a larger piece only if it begins with this event.
  const std::string oversized(2 * EventStream::k_max_take_bytes, 'y');
  hub.emit("server-log", oversized);
  sent += "event: server-log\ndata: " + oversized + "\n\n";

  std::string received;
  // The bound of 100 pieces ends the loop even if the text never reaches its full length.
  for (int piece = 0; piece < 100 && received.size() < sent.size(); ++piece) {
    const std::string text = stream->take(0ms).value();
    EXPECT_TRUE(text.size() <= EventStream::k_max_take_bytes ||
                text.starts_with("event: server-log\ndata: yy"));
    received += text;
  }
  // A plain comparison keeps a failure from printing megabytes of text.
  EXPECT_TRUE(received == sent);
}

TEST(EventHub, AnEndedStreamStillGivesItsLastEvents) {
  EventHub hub;
  const auto stream = hub.open_stream();
  hub.emit("server-status", "1");
  hub.end_streams();

  EXPECT_EQ(stream->take(0ms), "event: server-status\ndata: 1\n\n");
  // The hour is never waited for: an ended stream with nothing left returns nullopt at once, and a
  // take that missed the end would hang here.
  EXPECT_EQ(stream->take(1h), std::nullopt);
  // Ending is final for the hub, so a stream opened afterwards has already ended.
  EXPECT_EQ(hub.open_stream()->take(1h), std::nullopt);
}

}  // namespace
}  // namespace emberkeep
