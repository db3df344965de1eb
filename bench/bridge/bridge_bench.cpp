/*
 * Times commands and events as they cross the bridge of an app that runs inside the benchmark's
 * own process. Two benchmarks share a loop that repeats one command through one client, the
 * fan-out emits bursts and waits until the open streams have caught up, and the last streams a
 * huge body and compares the process's memory before and after. Because client and app share that
 * process, whatever the client holds counts in the memory figures too.
 */
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include <list>
#include <thread>

#include "commands/dispatch/binding.h"
#include "commands/models/events.h"
#include "fixtures/bridge/event_listener.h"
#include "fixtures/bridge/in_process_app.h"
#include "shell/bridge.h"

namespace emberkeep::test {
namespace {

// Both handlers do next to nothing, so the time is that of carrying the arguments and the answer.
CommandTable bench_commands() {
  return {
      main_command(
          "echo", +[](std::string text) { return text; }, "serverId"),
      main_command(
          "count", +[](std::vector<uint8_t> bytes) { return bytes.size(); }, "bytes"),
  };
}

void call_repeatedly(benchmark::State& state, const std::string& command, const std::string& arguments) {
  // App and client are made before the loop, so their start-up stays out of the time.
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
  // The values run from 0 to 255 over and over, one to three digits each; with the commas that is
  // about 3.6 characters a byte, or 36 MB of text.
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

  // A running total over all iterations, because `count()` is held against everything sent so far:
  // the second burst is through at 20,000.
  size_t sent = 0;
  for (auto _ : state) {
    for (size_t count = 0; count < k_burst; ++count) app.handle().emit("server-log", line);
    sent += k_burst;
    // One deadline for all the listeners together, counted from the last emit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (EventListener& listener : listeners) {
      while (listener.count() < sent) {
        if (std::chrono::steady_clock::now() > deadline) return state.SkipWithError("events were lost");
        std::this_thread::yield();
      }
      benchmark::DoNotOptimize(listener.take());
    }
  }
  // Counts emitted lines, not deliveries: 10,000 a burst, whether one stream is open or eight.
  state.SetItemsProcessed(static_cast<int64_t>(sent));
}
BENCHMARK(event_fan_out)->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

size_t resident_mb() {
  // Hands freed heap pages back to the kernel first, as they would otherwise still count as
  // resident.
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) >> 20;
}

// Linux gives `ru_maxrss` in KiB. It does not fall while the process lives, so a difference shows
// only growth beyond the earlier peak.
size_t peak_resident_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss) >> 10;
}

/// The largest file that the page sends, 256 MiB as a list of byte values (about a gigabyte of body), made by
/// the client as it goes. Reports the memory that the answer took at its peak and what it kept afterwards.
void largest_file_upload(benchmark::State& state) {
  constexpr size_t k_file_bytes = k_max_page_file_bytes;
  const std::string head = R"({"bytes":[255)";
  const std::string item = ",255";
  const std::string tail = "]}";
  // The head already holds the first value, hence one item fewer: 13 + 4 * 268,435,455 + 2 bytes,
  // which the shift below turns into 1024.
  const size_t body_bytes = head.size() + item.size() * (k_file_bytes - 1) + tail.size();
  // Works out one character of the body without building it: offset 14 lies 1 past the head's 13,
  // which gives the '2' of the first item.
  const auto byte_at = [&](size_t offset) {
    if (offset < head.size()) return head[offset];
    offset -= head.size();
    if (offset < item.size() * (k_file_bytes - 1)) return item[offset % item.size()];
    return tail[offset - item.size() * (k_file_bytes - 1)];
  };

  const InProcessApp app(plain_registrations(bench_commands()));
  const BridgeAddress address = app.address();
  const size_t before = resident_mb();
  const size_t peak_before = peak_resident_mb();
  std::string answer;
  for (auto _ : state) {
    httplib::Client client("127.0.0.1", address.port);
    client.set_read_timeout(std::chrono::minutes(5));
    client.set_write_timeout(std::chrono::minutes(5));
    const auto response = client.Post(
        "/ipc/count", {{"X-Emberkeep-Token", address.token}}, body_bytes,
        [&](size_t offset, size_t length, httplib::DataSink& sink) {
          // At most 64 KiB at a time; httplib asks again from the next offset until `body_bytes`
          // are written.
          std::string chunk(std::min<size_t>(length, 1 << 16), '\0');
          for (size_t index = 0; index < chunk.size(); ++index) chunk[index] = byte_at(offset + index);
          return sink.write(chunk.data(), chunk.size());
        },
        "application/json");
    answer = response ? response->body : "no answer";
  }
  if (answer != std::to_string(k_file_bytes)) return state.SkipWithError(answer.c_str());
  state.counters["body_MB"] = static_cast<double>(body_bytes >> 20);
  const size_t peak_growth_mb = peak_resident_mb() - peak_before;
  state.counters["peak_growth_MB"] = static_cast<double>(peak_growth_mb);
  state.counters["peak_growth_per_body_byte"] =
      static_cast<double>(peak_growth_mb) / static_cast<double>(body_bytes >> 20);
  // Subtracted as doubles, because memory may end below where it began and a `size_t` would wrap
  // around.
  state.counters["kept_MB"] = static_cast<double>(resident_mb()) - static_cast<double>(before);
}
BENCHMARK(largest_file_upload)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace emberkeep::test
