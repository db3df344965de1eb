// A verified jar download from an HTTPS server on loopback, and the whole `download_core` command (the copy
// of the old jar, the catalogue's answers, the download and its checks, the swap), each against `curl -s URL
// | sha256sum` of the same file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "commands/core/core_download.h"
#include "commands/core/core_replacement.h"
#include "commands/http/client.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/jars/zip_builder.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"
#include "fixtures/support/seconds_of.h"

namespace emberkeep::test {
namespace {

/// About 50 MB of deflated entries that hardly compress, like the bundled libraries of a real server jar.
std::string server_sized_jar() {
  std::mt19937 random(1);
  std::vector<ZipMember> members;
  std::string content(256 * 1024, '\0');
  for (int index = 0; index < 200; ++index) {
    std::ranges::generate(content, [&] { return static_cast<char>(random() % 200); });
    members.push_back(deflated_member(std::to_string(index) + ".class", content));
  }
  return build_zip(members);
}

/// The two take turns, so that a busy machine slows both. "ratio" is our throughput over the pipeline's.
void verified_download(benchmark::State& state) {
  const Sandbox sandbox;
  const RecordingApp app;
  ServiceFixture services;
  const ServerInstance server = sandbox.add_server();
  const std::string jar = server_sized_jar();
  const std::string sha256 = hex_digest(DigestAlgorithm::Sha256, jar);
  services.route("/server.jar", {.body = jar});
  const CoreDownload download{services.url("/server.jar"), "paper",
                              ExpectedChecksum{DigestAlgorithm::Sha256, sha256}};
  const std::string pipeline = "curl -s --cacert '" + services.ca_file().string() + "' " + download.url +
                               " | sha256sum | grep -q " + sha256;

  double own_seconds = 0;
  double pipeline_seconds = 0;
  for (auto _ : state) {
    const double seconds = seconds_of([&] {
      auto client = must(build_http_client());
      must(download_core_jar(app.handle(), client, server, download));
    });
    state.SetIterationTime(seconds);
    own_seconds += seconds;
    pipeline_seconds += seconds_of([&] {
      if (std::system(pipeline.c_str()) != 0) state.SkipWithError("curl did not fetch the jar");
    });
  }
  const double megabytes = static_cast<double>(jar.size() * state.iterations()) / 1e6;
  state.counters["verified_MB/s"] = megabytes / own_seconds;
  state.counters["curl_sha256sum_MB/s"] = megabytes / pipeline_seconds;
  state.counters["ratio"] = pipeline_seconds / own_seconds;
}
BENCHMARK(verified_download)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

/// The command as the page calls it, on a server whose jar is of the same size, so that the copy kept in
/// backups/jars is as large as the download.
void download_core_command(benchmark::State& state) {
  const Sandbox sandbox;
  const RecordingApp app;
  ServiceFixture services;
  const std::string jar = server_sized_jar();
  const std::string sha256 = hex_digest(DigestAlgorithm::Sha256, jar);
  services.serve_catalogue(jar);
  const ServerInstance server = sandbox.add_server();
  const std::string pipeline = "curl -s --cacert '" + services.ca_file().string() + "' " +
                               services.url("/objects/paper-1.19.4-100.jar") + " | sha256sum | grep -q " +
                               sha256;

  double own_seconds = 0;
  double pipeline_seconds = 0;
  for (auto _ : state) {
    sandbox.write(Path(server.path) / "server.jar", jar);
    std::ignore = remove_tree(Path(server.path) / "backups");
    const double seconds = seconds_of([&] { must(download_core(app.handle(), server.id)); });
    state.SetIterationTime(seconds);
    own_seconds += seconds;
    pipeline_seconds += seconds_of([&] {
      if (std::system(pipeline.c_str()) != 0) state.SkipWithError("curl did not fetch the jar");
    });
  }
  const double megabytes = static_cast<double>(jar.size() * state.iterations()) / 1e6;
  state.counters["command_MB/s"] = megabytes / own_seconds;
  state.counters["curl_sha256sum_MB/s"] = megabytes / pipeline_seconds;
  state.counters["ratio"] = pipeline_seconds / own_seconds;
}
BENCHMARK(download_core_command)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
