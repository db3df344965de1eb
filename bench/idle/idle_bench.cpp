// The built executable, headless, with ten registered servers: how long it takes to answer its first call,
// and how much memory it keeps while nobody uses it. The goals are the references: 150 ms and 40 MB.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "fixtures/executable/headless_app.h"
#include "fixtures/support/results.h"
#include "platform/spawn.h"

namespace emberkeep::test {
namespace {

constexpr double k_start_up_goal_ms = 150;
constexpr double k_memory_goal_mb = 40;

/// The fields of /proc/<pid>/smaps_rollup (and VmRSS of status), in MB.
std::map<std::string, double> memory_of(pid_t pid) {
  std::map<std::string, double> fields;
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || !line.ends_with(" kB")) continue;
    fields[line.substr(0, colon)] = std::stod(line.substr(colon + 1)) / 1024;
  }
  return fields;
}

/// Spawned directly with a pipe on its output, so that the address line is seen the moment it is written.
struct StartedApp {
  SpawnedProcess spawned;
  BridgeAddress address;
  double start_up_ms = 0;
};

StartedApp start_app() {
  const auto start = std::chrono::steady_clock::now();
  StartedApp app{must(spawn_process(emberkeep_launch({"--headless", "--port", "0"}))), {}, 0};
  std::string output;
  const auto deadline = start + std::chrono::seconds(20);
  while (!output.contains('\n')) {
    pollfd watch{.fd = app.spawned.standard_output.descriptor().get(), .events = POLLIN, .revents = 0};
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no address line");
    if (::poll(&watch, 1, 100) <= 0) continue;
    char buffer[4096];
    const size_t size = must(app.spawned.standard_output.read(buffer));
    if (size == 0) throw std::runtime_error("the executable ended");
    output.append(buffer, size);
  }
  app.address = parse_address_line(output.substr(0, output.find('\n')));
  // Started means answering: the first call of a page reads the server list.
  if (!BridgeClient(app.address).call("list_servers")) throw std::runtime_error("the first call failed");
  app.start_up_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return app;
}

/// Finds the executable's own process id: its parent is this process and it listens on the bridge's port.
pid_t pid_of(const StartedApp&) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t close = text.rfind(')');
    if (close == std::string::npos || !text.contains("(emberkeep)")) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent == ::getpid()) return std::stoi(name);
  }
  throw std::runtime_error("no emberkeep process");
}

void idle_headless(benchmark::State& state) {
  const Sandbox sandbox;
  for (int index = 0; index < 10; ++index) sandbox.add_server("server-" + std::to_string(index));

  double start_up_ms = 0;
  std::map<std::string, double> memory;
  for (auto _ : state) {
    StartedApp app = start_app();
    start_up_ms += app.start_up_ms;
    state.SetIterationTime(app.start_up_ms / 1000);
    // A page that has loaded its list and then waits.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const pid_t pid = pid_of(app);
    for (const auto& [name, megabytes] : memory_of(pid)) memory[name] += megabytes;
    ::kill(pid, SIGTERM);
    std::ignore = app.spawned.process->wait_for(std::chrono::seconds(10));
  }
  const auto runs = static_cast<double>(state.iterations());
  const double rss = memory["Rss"] / runs;
  state.counters["start_up_ms"] = start_up_ms / runs;
  state.counters["start_up_ratio_to_goal"] = k_start_up_goal_ms / (start_up_ms / runs);
  state.counters["rss_MB"] = rss;
  state.counters["pss_MB"] = memory["Pss"] / runs;
  state.counters["private_MB"] = (memory["Private_Clean"] + memory["Private_Dirty"]) / runs;
  state.counters["rss_ratio_to_goal"] = k_memory_goal_mb / rss;
}
BENCHMARK(idle_headless)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
