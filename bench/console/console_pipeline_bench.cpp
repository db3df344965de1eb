// Console lines from a fake server through the built executable's event stream, against the same lines
// through `cat` into a reader. Both readers check that every line arrives, in order.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/runtime_config.h"
#include "commands/settings/java_command.h"
#include "fixtures/executable/headless_app.h"
#include "fixtures/fake_server/fake_server.h"
#include "fixtures/support/results.h"
#include "fixtures/support/seconds_of.h"
#include "platform/spawn.h"

namespace emberkeep::test {
namespace {

constexpr auto k_read_limit = std::chrono::seconds(120);
constexpr size_t k_read_size = 1 << 20;
constexpr std::string_view k_end_of_burst = "burst done";
/// Room for a burst's bytes, so that taking them in never moves them.
constexpr size_t k_burst_capacity = size_t{256} << 20;

/// Follows "burst 0", "burst 1", ... up to "burst done" in the lines it is shown; anything else is ignored.
class BurstCheck {
 public:
  /// False once a line was missing or out of order.
  bool see(std::string_view text) {
    const size_t at = text.find("burst ");
    if (at == std::string_view::npos) return true;
    const std::string_view rest = text.substr(at + 6);
    if (rest.starts_with("done")) {
      done_ = true;
      return true;
    }
    size_t number = 0;
    if (std::from_chars(rest.data(), rest.data() + rest.size(), number).ec != std::errc{}) return true;
    if (number != next_) {
      mismatch_ = "expected burst " + std::to_string(next_) + ", got burst " + std::to_string(number);
      return false;
    }
    ++next_;
    return true;
  }
  [[nodiscard]] bool done() const { return done_; }
  [[nodiscard]] size_t count() const { return next_; }
  /// What came instead of the next line, once one did.
  [[nodiscard]] const std::string& mismatch() const { return mismatch_; }

 private:
  std::string mismatch_;
  size_t next_ = 0;
  bool done_ = false;
};

/// Waits for bytes on `descriptor` and appends them; throws at the end of the stream or after the limit.
void read_more(int descriptor, std::string& into, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    pollfd watch{.fd = descriptor, .events = POLLIN, .revents = 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("the reader waited too long");
    if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0) continue;
    static thread_local std::vector<char> buffer(k_read_size);
    const ssize_t size = ::read(descriptor, buffer.data(), buffer.size());
    if (size > 0) into.append(buffer.data(), static_cast<size_t>(size));
    if (size <= 0) throw std::runtime_error("the stream ended");
    return;
  }
}

/// A page's event stream on a raw socket: the chunked body is taken apart here, and each "server-log"
/// payload is shown to a `BurstCheck`.
class RawEventStream {
 public:
  explicit RawEventStream(const BridgeAddress& address) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(address.port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
      throw std::runtime_error("no connection to the bridge");
    }
    const std::string host = "127.0.0.1:" + std::to_string(address.port);
    const std::string request = "GET /events?token=" + address.token + " HTTP/1.1\r\nHost: " + host +
                                "\r\nAccept: text/event-stream\r\n\r\n";
    if (::write(socket_, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
      throw std::runtime_error("the request was not sent");
    }
    const auto deadline = std::chrono::steady_clock::now() + k_read_limit;
    while (!raw_.contains("\r\n\r\n")) read_more(socket_, raw_, deadline);
    if (!raw_.starts_with("HTTP/1.1 200")) throw std::runtime_error("the stream was refused");
    chunked_ = raw_.substr(0, raw_.find("\r\n\r\n")).contains("Transfer-Encoding: chunked");
    raw_.erase(0, raw_.find("\r\n\r\n") + 4);
  }
  RawEventStream(const RawEventStream&) = delete;
  ~RawEventStream() { ::close(socket_); }

  /// Takes in bytes until the end of the burst has come. The lines are checked afterwards, so that the
  /// reader does no more than a page's socket would while the lines flow.
  void receive_burst() {
    const auto deadline = std::chrono::steady_clock::now() + k_read_limit;
    raw_.reserve(k_burst_capacity);
    // One write of the stream is one chunk and holds whole events, so no chunk header splits the text.
    for (size_t searched = 0;;) {
      const size_t end = raw_.find(k_end_of_burst, searched);
      if (end != std::string::npos && raw_.find("\n\n", end) != std::string::npos) break;
      if (end == std::string::npos) searched = raw_.size() - std::min(raw_.size(), k_end_of_burst.size());
      read_more(socket_, raw_, deadline);
    }
  }

  /// Shows the whole events received so far to `check`; false when a line was lost or out of order.
  bool check_events(BurstCheck& check) {
    take_chunks();
    const std::string_view events = body_;
    size_t used = 0;
    for (size_t end; (end = events.find("\n\n", used)) != std::string_view::npos; used = end + 2) {
      const std::string_view event = events.substr(used, end - used);
      if (event.starts_with("event: server-log\n") && !check.see(event)) return false;
    }
    body_.erase(0, used);
    return true;
  }

 private:
  /// Decodes the whole chunks in `raw_` into `body_`.
  void take_chunks() {
    if (!chunked_) {
      body_ += raw_;
      raw_.clear();
      return;
    }
    size_t at = 0;
    while (true) {
      const size_t line_end = raw_.find("\r\n", at);
      if (line_end == std::string::npos) break;
      size_t size = 0;
      std::from_chars(raw_.data() + at, raw_.data() + line_end, size, 16);
      if (raw_.size() < line_end + 2 + size + 2) break;
      body_.append(raw_, line_end + 2, size);
      at = line_end + 2 + size + 2;
    }
    raw_.erase(0, at);
  }

  int socket_ = -1;
  bool chunked_ = true;
  std::string raw_;
  std::string body_;
};

/// Reads lines from `descriptor` until the end of the burst has come, then shows them to `check`.
bool read_burst_lines(int descriptor, BurstCheck& check, std::string& unfinished) {
  const auto deadline = std::chrono::steady_clock::now() + k_read_limit;
  for (size_t searched = 0;;) {
    if (unfinished.find(k_end_of_burst, searched) != std::string::npos) break;
    searched = unfinished.size() - std::min(unfinished.size(), k_end_of_burst.size());
    read_more(descriptor, unfinished, deadline);
  }
  const std::string_view text = unfinished;
  size_t used = 0;
  for (size_t end; (end = text.find('\n', used)) != std::string_view::npos; used = end + 1) {
    if (!check.see(text.substr(used, end - used))) return false;
  }
  unfinished.erase(0, used);
  return check.done();
}

/// Seconds of processor time that process `pid` has used so far, in all its threads.
double processor_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The fields after the command's name, which is in parentheses: utime and stime are the 12th and 13th.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skipped;
  for (int field = 0; field < 11; ++field) fields >> skipped;
  double user = 0;
  double system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

/// The fake server run directly, its output through `cat`, with the reader on cat's output.
class CatReference {
 public:
  explicit CatReference(const ServerInstance& server) {
    const RuntimeConfig config =
        must(deserialize_runtime_config(must(read_file(Path(server.path) / "runtime.json"))));
    const Launch java = build_java_command(config);
    Launch launch{"/bin/sh", {"-c", "\"$@\" | cat", "sh", java.program}, {}};
    launch.arguments.insert(launch.arguments.end(), java.arguments.begin(), java.arguments.end());
    spawned_ = std::make_unique<SpawnedProcess>(must(spawn_process(launch, server.path)));
    const auto deadline = std::chrono::steady_clock::now() + k_read_limit;
    while (!unfinished_.contains("Done ("))
      read_more(spawned_->standard_output.descriptor().get(), unfinished_, deadline);
    unfinished_.clear();
  }
  CatReference(const CatReference&) = delete;
  ~CatReference() {
    std::ignore = spawned_->process->write_input("stop\n");
    if (!spawned_->process->wait_for(std::chrono::seconds(20)).value_or(std::nullopt)) {
      std::ignore = spawned_->process->kill();
    }
  }

  bool burst(size_t count) {
    must(spawned_->process->write_input("fake burst " + std::to_string(count) + "\n"));
    BurstCheck check;
    return read_burst_lines(spawned_->standard_output.descriptor().get(), check, unfinished_) &&
           check.count() == count;
  }

 private:
  std::unique_ptr<SpawnedProcess> spawned_;
  std::string unfinished_;
};

/// "lines_per_s" counts from the command until the last line has been read; "cpu_s_per_100k" is the
/// executable's own processor time (not the server's). The two take turns, so a busy machine slows both.
void console_pipeline(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  const Sandbox sandbox;
  const ServerInstance server = add_fake_server(sandbox);
  const ServerInstance reference_server = add_fake_server(sandbox, "beta");
  HeadlessApp app(sandbox);
  RawEventStream page(app.address);
  must(app.client.call("start_server", R"({"serverId":"alpha"})"));
  if (!wait_for_console(server)) return state.SkipWithError("the server did not start");
  CatReference reference(reference_server);
  const pid_t pid = app.process.process_id();

  double own_seconds = 0;
  double own_processor_seconds = 0;
  double reference_seconds = 0;
  for (auto _ : state) {
    BurstCheck check;
    const double processor_before = processor_seconds(pid);
    const double seconds = seconds_of([&] {
      must(app.client.call("send_command", R"({"serverId":"alpha","commandLine":"fake burst )" +
                                               std::to_string(count) + "\"}"));
      page.receive_burst();
    });
    if (!page.check_events(check) || !check.done() || check.count() != count) {
      state.SkipWithError(("the event stream lost lines or their order: " + check.mismatch()).c_str());
    }
    own_processor_seconds += processor_seconds(pid) - processor_before;
    state.SetIterationTime(seconds);
    own_seconds += seconds;
    reference_seconds += seconds_of([&] {
      if (!reference.burst(count)) state.SkipWithError("cat lost lines");
    });
  }
  const auto lines = static_cast<double>(count * state.iterations());
  state.counters["lines_per_s"] = lines / own_seconds;
  state.counters["cat_lines_per_s"] = lines / reference_seconds;
  state.counters["ratio"] = reference_seconds / own_seconds;
  state.counters["cpu_s_per_100k"] = own_processor_seconds / lines * 100'000;
  must(app.client.call("stop_server", R"({"serverId":"alpha"})"));
}
BENCHMARK(console_pipeline)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
