#include "shell/event_hub.h"

#include <gmock/gmock.h>

#include <future>
#include <memory>
#include <thread>

namespace emberkeep {
namespace {

using namespace std::chrono_literals;

/// Emits "0" to "last" as "server-log" events, `batch` at a time.
void flood(EventHub& hub, int last, size_t batch) {
  std::vector<std::string> payloads;
  for (int line = 0; line <= last; ++line) {
    payloads.push_back(std::to_string(line));
    if (payloads.size() == batch || line == last) {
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
    std::thread([hub, batch, flooded = std::move(flooded)]() mutable {
      hub->emit("server-status", "1");
      flood(*hub, 10'000, batch);
      flooded.set_value();
    }).detach();
    ASSERT_EQ(flood_end.wait_for(10s), std::future_status::ready)
        << "an emit never returned, batch " << batch;

    const std::string backlog = stalled->take(0ms).value();
    EXPECT_LE(backlog.size(), k_limit) << batch;
    EXPECT_THAT(backlog, testing::StartsWith("event: server-status\ndata: 1\n\n")) << batch;
    EXPECT_THAT(backlog, testing::EndsWith("data: 9999\n\nevent: server-log\ndata: 10000\n\n")) << batch;
  }
}

TEST(EventHub, EventsHandedOverTogetherReadAsIfSentOneByOne) {
  EventHub hub;
  const auto together = hub.open_stream();
  hub.emit("server-status", "1");
  flood(hub, 2, 3);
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
  const std::string oversized(2 * EventStream::k_max_take_bytes, 'y');
  hub.emit("server-log", oversized);
  sent += "event: server-log\ndata: " + oversized + "\n\n";

  std::string received;
  for (int piece = 0; piece < 100 && received.size() < sent.size(); ++piece) {
    const std::string text = stream->take(0ms).value();
    EXPECT_TRUE(text.size() <= EventStream::k_max_take_bytes ||
                text.starts_with("event: server-log\ndata: yy"));
    received += text;
  }
  EXPECT_TRUE(received == sent);
}

TEST(EventHub, AnEndedStreamStillGivesItsLastEvents) {
  EventHub hub;
  const auto stream = hub.open_stream();
  hub.emit("server-status", "1");
  hub.end_streams();

  EXPECT_EQ(stream->take(0ms), "event: server-status\ndata: 1\n\n");
  EXPECT_EQ(stream->take(1h), std::nullopt);
  EXPECT_EQ(hub.open_stream()->take(1h), std::nullopt);
}

}  // namespace
}  // namespace emberkeep
