// A "world" backup of a generated world of about 1 GB, against `cp -a` of the same folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "commands/backup/backup_sets.h"
#include "commands/storage/file_helpers.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"
#include "fixtures/support/seconds_of.h"

namespace emberkeep::test {
namespace {

constexpr int k_region_files = 2000;
constexpr size_t k_region_size = 448 * 1024;
constexpr int k_small_files = 20000;
constexpr size_t k_small_size = 4 * 1024;

/// Region files in three dimensions, and player, statistics and data files in folders of a hundred.
void generate_world(const Path& world) {
  std::mt19937 random(1);
  std::string bytes(k_region_size + 4096, '\0');
  std::ranges::generate(bytes, [&] { return static_cast<char>(random()); });
  const char* const regions[] = {"region", "DIM-1/region", "DIM1/region"};
  for (int index = 0; index < k_region_files; ++index) {
    const Path folder = world / regions[index % 3];
    must(create_folders(folder));
    const std::string name = "r." + std::to_string(index / 3) + "." + std::to_string(index % 7) + ".mca";
    must(write_file(folder / name, std::string_view(bytes).substr(index % 4096, k_region_size)));
  }
  for (int index = 0; index < k_small_files; ++index) {
    const Path folder = world / "data" / std::to_string(index / 100);
    if (index % 100 == 0) must(create_folders(folder));
    must(write_file(folder / (std::to_string(index) + ".dat"),
                    std::string_view(bytes).substr(index % 4096, k_small_size)));
  }
  must(write_file(world / "level.dat", "level"));
}

/// The two take turns, so that a busy machine slows both, and the disk is synced before each. "ratio" is our
/// throughput over that of `cp -a`.
void world_backup(benchmark::State& state) {
  const Sandbox sandbox;
  RecordingApp app;
  const ServerInstance server = sandbox.add_server();
  const Path world = Path(server.path) / "world";
  generate_world(world);
  const uint64_t size = path_size_bytes(world);
  const Path copy = sandbox.path("cp-copy");
  const std::string command = "cp -a '" + world.string() + "' '" + copy.string() + "'";

  double own_seconds = 0;
  double copy_seconds = 0;
  for (auto _ : state) {
    // Each starts with nothing of the other's left to write back.
    ::sync();
    BackupInfo made;
    const double seconds =
        seconds_of([&] { made = must(create_backup(app.state(), server.id, "world", false)); });
    state.SetIterationTime(seconds);
    own_seconds += seconds;
    ::sync();
    copy_seconds += seconds_of([&] {
      if (std::system(command.c_str()) != 0) state.SkipWithError("cp -a failed");
    });
    if (made.size_bytes != size) state.SkipWithError("the backup is incomplete");
    must(remove_tree(made.path));
    must(remove_tree(copy));
  }
  const double megabytes = static_cast<double>(size * state.iterations()) / 1e6;
  state.counters["world_MB"] = static_cast<double>(size) / 1e6;
  state.counters["backup_MB/s"] = megabytes / own_seconds;
  state.counters["cp_a_MB/s"] = megabytes / copy_seconds;
  state.counters["ratio"] = copy_seconds / own_seconds;
}
BENCHMARK(world_backup)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
