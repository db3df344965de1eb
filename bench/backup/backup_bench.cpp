// A "world" backup of a generated world of about 1 GB, and the restore of such a backup, each against `cp -a`
// of the same folder followed by `sync`.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

#include "commands/backup/backup_sets.h"
#include "commands/backup/restore_backup.h"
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

/// Runs ours and the shell's `command` by turns, so that a busy machine slows both, each after a sync of the
/// disk so that it starts with nothing of the other's left to write back; `check_and_clean` follows each
/// turn. Reports each throughput over the `size` bytes and "ratio", ours over the command's.
void take_turns(benchmark::State& state, uint64_t size, const std::function<void()>& own,
                const std::string& command, const std::function<void()>& check_and_clean,
                const char* own_counter, const char* command_counter) {
  double own_seconds = 0;
  double command_seconds = 0;
  for (auto _ : state) {
    ::sync();
    const double seconds = seconds_of(own);
    state.SetIterationTime(seconds);
    own_seconds += seconds;
    ::sync();
    command_seconds += seconds_of([&] {
      if (std::system(command.c_str()) != 0) state.SkipWithError("the command failed");
    });
    check_and_clean();
  }
  const double megabytes = static_cast<double>(size * state.iterations()) / 1e6;
  state.counters["world_MB"] = static_cast<double>(size) / 1e6;
  state.counters[own_counter] = megabytes / own_seconds;
  state.counters[command_counter] = megabytes / command_seconds;
  state.counters["ratio"] = command_seconds / own_seconds;
}

/// A "world" backup, flushed before it takes its name, against `cp -a` of the world and `sync`.
void world_backup(benchmark::State& state) {
  const Sandbox sandbox;
  RecordingApp app;
  const ServerInstance server = sandbox.add_server();
  const Path world = Path(server.path) / "world";
  generate_world(world);
  const uint64_t size = path_size_bytes(world);
  const Path copy = sandbox.path("cp-copy");
  BackupInfo made;
  take_turns(
      state, size, [&] { made = must(create_backup(app.state(), server.id, "world", false)); },
      "cp -a '" + world.string() + "' '" + copy.string() + "' && sync",
      [&] {
        if (made.size_bytes != size) state.SkipWithError("the backup is incomplete");
        must(remove_tree(made.path));
        must(remove_tree(copy));
      },
      "backup_MB/s", "cp_a_sync_MB/s");
}
BENCHMARK(world_backup)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/// A restore of that backup, which moves the current world into its safety copy, copies the backup in and
/// flushes, against `cp -a` of the backup and `sync`.
void world_restore(benchmark::State& state) {
  const Sandbox sandbox;
  RecordingApp app;
  const ServerInstance server = sandbox.add_server();
  const Path world = Path(server.path) / "world";
  generate_world(world);
  const BackupInfo backup = must(create_backup(app.state(), server.id, "world", false));
  const uint64_t size = path_size_bytes(world);
  const Path copy = sandbox.path("cp-copy");
  take_turns(
      state, size, [&] { must(restore_backup(app.state(), server.id, backup.id)); },
      "cp -a '" + backup.path + "' '" + copy.string() + "' && sync",
      [&] {
        if (path_size_bytes(world) != size) state.SkipWithError("the restore is incomplete");
        must(remove_tree(Path(server.path) / "backups" / "pre-restore"));
        must(remove_tree(copy));
      },
      "restore_MB/s", "cp_a_sync_MB/s");
}
BENCHMARK(world_restore)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
