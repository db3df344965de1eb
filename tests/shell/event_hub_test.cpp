#include "shell/event_hub.h"

#include <gmock/gmock.h>

#include <future>
#include <memory>
#include <thread>

namespace emberkeep {
namespace {

using namespace std::chrono_literals;

TEST(EventHub, AStreamThatIsNotReadLosesOnlyOldEventsOfTheFlood) {
  constexpr size_t k_limit = 4096;
  // Shared with the flood, which is left behind when it never ends.
  const auto hub = std::make_shared<EventHub>();
  const auto stalled = hub->open_stream(k_limit);

  std::promise<void> flooded;
  auto flood_end = flooded.get_future();
  std::thread([hub, flooded = std::move(flooded)]() mutable {
    hub->emit("server-status", "1");
    for (int line = 0; line <= 10'000; ++line) hub->emit("server-log", std::to_string(line));
    flooded.set_value();
  }).detach();
  ASSERT_EQ(flood_end.wait_for(10s), std::future_status::ready) << "an emit never returned";

  const std::string backlog = stalled->take(0ms).value();
  EXPECT_LE(backlog.size(), k_limit);
  EXPECT_THAT(backlog, testing::StartsWith("event: server-status\ndata: 1\n\n"));
  EXPECT_THAT(backlog, testing::EndsWith("data: 9999\n\nevent: server-log\ndata: 10000\n\n"));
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
