/*
 * Times three pieces of work on the commands' data: looking up one server among twenty registered
 * ones, turning a console line into compact JSON, and parsing a creation request that carries a
 * large jar. Inputs are built before each timed loop, so their cost is not in the results.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "commands/models/events.h"
#include "commands/models/json_reader.h"
#include "commands/models/requests.h"
#include "commands/storage/registry.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

/// Every command about a server begins with this.
void FindServerAmongTwenty(benchmark::State& state) {
  const Sandbox sandbox;
  for (int number = 0; number < 20; ++number) sandbox.add_server("server-" + std::to_string(number));
  for (auto _ : state) benchmark::DoNotOptimize(must(find_server("server-0")));
}
BENCHMARK(FindServerAmongTwenty)->Unit(benchmark::kMicrosecond);

void WriteConsoleLine(benchmark::State& state) {
  const ConsoleLine line{"alpha-1742016330000", "[14:25:30 INFO]: Done (3.2s)! For help, type \"help\"",
                         "2025-03-15T14:25:30.123456700+09:00"};
  for (auto _ : state) benchmark::DoNotOptimize(to_compact_json(line));
}
BENCHMARK(WriteConsoleLine);

void ReadRequestWithThirtyMegabyteJar(benchmark::State& state) {
  // The shift gives 30 * 1,048,576 = 31,457,280 bytes.
  std::vector<uint8_t> jar(30 << 20);
  // A default-constructed generator has a fixed seed, so every run parses the same text and
  // results stay comparable.
  std::ranges::generate(jar, std::mt19937());
  const std::string text = to_compact_json(CreateServerRequest{.external_jar_bytes = std::move(jar)});
  for (auto _ : state) benchmark::DoNotOptimize(must(read_json_text<CreateServerRequest>(text)));
}
BENCHMARK(ReadRequestWithThirtyMegabyteJar)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
