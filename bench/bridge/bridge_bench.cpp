#include <benchmark/benchmark.h>

#include <list>
#include <thread>

#include "commands/dispatch/binding.h"
#include "commands/models/events.h"
#include "fixtures/bridge/event_listener.h"
#include "fixtures/bridge/in_process_app.h"

namespace emberkeep::test {
namespace {

CommandTable bench_commands() {
  return {
      main_command(
          "echo", +[](std::string text) { return text; }, "serverId"),
      main_command(
          "count", +[](std::vector<uint8_t> bytes) { return bytes.size(); }, "bytes"),
  };
}

void call_repeatedly(benchmark::State& state, const std::string& command, const std::string& arguments) {
  const InProcessApp app(plain_registrations(bench_commands()));
  BridgeClient client(app.address());
  for (auto _ : state) {
    if (!client.call(command, arguments)) return state.SkipWithError("the call failed");
  }
}

/// From the client's request, over the main loop, to the answer.
void short_command_round_trip(benchmark::State& state) {
  call_repeatedly(state, "echo", R"({"serverId":"survival-1700000000"})");
}
BENCHMARK(short_command_round_trip)->UseRealTime()->Unit(benchmark::kMicrosecond);

/// A jar of 10 MB, sent as an array of byte values.
void jar_upload(benchmark::State& state) {
  std::vector<uint8_t> jar(10'000'000);
  for (size_t index = 0; index < jar.size(); ++index) jar[index] = static_cast<uint8_t>(index);
  call_repeatedly(state, "count", R"({"bytes":)" + to_compact_json(jar) + "}");
}
BENCHMARK(jar_upload)->UseRealTime()->Unit(benchmark::kMillisecond);

/// Console lines per second from the emitter until every one of the open streams has received them.
void event_fan_out(benchmark::State& state) {
  constexpr size_t k_burst = 10'000;
  const InProcessApp app(plain_registrations());
  std::list<EventListener> listeners;
  for (int64_t count = 0; count < state.range(0); ++count) listeners.emplace_back(app.address());
  const ConsoleLine line{"survival-1700000000", "[12:00:00 INFO]: Preparing spawn area: 42%",
                         "2026-01-01T12:00:00+09:00"};

  size_t sent = 0;
  for (auto _ : state) {
    for (size_t count = 0; count < k_burst; ++count) app.handle().emit("server-log", line);
    sent += k_burst;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (EventListener& listener : listeners) {
      while (listener.count() < sent) {
        if (std::chrono::steady_clock::now() > deadline) return state.SkipWithError("events were lost");
        std::this_thread::yield();
      }
      benchmark::DoNotOptimize(listener.take());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(sent));
}
BENCHMARK(event_fan_out)->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
