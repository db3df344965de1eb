#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "commands/server/console_log.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "commands/server/stop_server.h"
#include "fixtures/bridge/event_listener.h"
#include "fixtures/bridge/in_process_app.h"
#include "fixtures/fake_server/fake_server.h"

namespace emberkeep::test {
namespace {

/// Whether `texts` hold the lines of a burst of `count`, in order. `after` follows the number in each.
bool holds_whole_burst(const std::vector<std::string>& texts, size_t count, const std::string& after) {
  size_t next = 0;
  for (const std::string& text : texts) {
    if ((text + "\n").contains(" burst " + std::to_string(next) + after)) ++next;
  }
  return next == count;
}

/// A server prints as fast as it can. Measured from the command until the last line has arrived over the
/// bridge's event stream; afterwards the log file and the events are checked for every line, in order.
void console_lines(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  const Sandbox sandbox;
  const ServerInstance server = add_fake_server(sandbox);
  const InProcessApp app(plain_registrations());
  must(start_server(app.handle(), server.id));
  if (!wait_for_console(server)) return state.SkipWithError("the server did not start");
  EventListener page(app.address());

  for (auto _ : state) {
    const size_t expected = page.count() + count + 1;
    must(send_command(app.handle().state(), server.id, "fake burst " + std::to_string(count)));
    const bool arrived = wait_for([&] { return page.count() >= expected; });

    state.PauseTiming();
    if (!holds_whole_burst(must(read_console_log(server.id, count + 1)), count, "\n")) {
      return state.SkipWithError("the log lost lines or their order");
    }
    if (!arrived || !holds_whole_burst(page.take(), count, "\"")) {
      return state.SkipWithError("the event stream lost lines or their order");
    }
    must(reset_console_log(server.path));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  must(stop_server(app.handle(), server.id));
}
// One burst fits the event stream's backlog; a page that falls further behind loses old lines on purpose.
BENCHMARK(console_lines)->Arg(100'000)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

/// What the page waits for when it opens the console of a server that has run for a long time.
void console_tail(benchmark::State& state) {
  const Sandbox sandbox;
  const ServerInstance server = sandbox.add_server();
  std::string log;
  for (int64_t line = 0; line < state.range(0); ++line) {
    log += "[12:00:00] [Server thread/INFO]: Preparing spawn area: 42%\n";
  }
  sandbox.write(console_log_path(server.path), log);
  for (auto _ : state) benchmark::DoNotOptimize(must(read_console_log(server.id)));
}
BENCHMARK(console_tail)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
