/*
 * Times the analysis of a large generated log against grep searching the same file for the same
 * patterns. The log is written once, before the loop; each iteration then runs the analysis and
 * grep in turn and checks that both found exactly the two problems at its end. Only the analysis
 * sets the reported time, while grep's goes into the counters.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include "commands/diagnostics/log_analysis.h"
#include "commands/diagnostics/log_files.h"
#include "commands/diagnostics/rules.h"
#include "commands/models/text.h"
#include "fixtures/support/sandbox.h"
#include "fixtures/support/seconds_of.h"

namespace emberkeep::test {
namespace {

constexpr int64_t k_log_bytes = 200'000'000;

/// A busy server's log. The problems come last, so nothing can be concluded before the end.
void write_log(const Path& file) {
  // None of these may match a known pattern, since grep has to count two lines in the whole file.
  constexpr std::string_view k_messages[] = {
      "[Server thread/INFO]: Steve[/192.168.0.12:51234] logged in with entity id 4211 at (8.5, 64.0, -120.5)",
      "[Server thread/INFO]: Steve joined the game",
      "[Async Chat Thread - #3/INFO]: <Steve> 다이아몬드 찾으러 같이 가실 분 계신가요?",
      "[Server thread/INFO]: [Essentials] Saved user data to /home/kim/servers/alpha/plugins/userdata",
      "[Server thread/WARN]: Alex moved too quickly! 10.25,0.0,-3.125",
      "[Server thread/INFO]: Alex has made the advancement [Acquire Hardware]",
      "[Server thread/INFO]: ThreadedAnvilChunkStorage (world): All chunks are saved",
  };
  std::ofstream log(file);
  for (int64_t line = 0, size = 0; size < k_log_bytes; ++line) {
    const std::string text = "[12:34:" + std::to_string(10 + line % 50) + "] " +
                             std::string(k_messages[line % std::size(k_messages)]) + "\n";
    log << text;
    size += std::ssize(text);
  }
  log << "[12:35:00] [Server thread/WARN]: Can't keep up! Is the server overloaded?\n"
      << "[12:35:01] [Server thread/ERROR]: java.lang.OutOfMemoryError: Java heap space\n";
}

/// The number of lines in which grep finds a known problem. The C locale is its fastest.
int count_with_grep(const Path& file) {
  std::vector<std::string_view> patterns;
  for (const DiagnosticRule& rule : known_problem_rules()) patterns.push_back(rule.pattern);
  // The pattern and the path reach the shell as quoted variables, so it does not interpret
  // characters such as "|" in them. Both must stay set until grep has started.
  const ScopedVariable pattern_variable("PATTERNS", join(patterns, "|"));
  const ScopedVariable file_variable("LOG", file.string());

  FILE* output = popen(R"(LC_ALL=C grep -ciE "$PATTERNS" "$LOG")", "r");
  if (output == nullptr) return -1;
  int count = 0;
  // grep prints 0 when nothing matches, so -1 means that no number came; either fails the caller's
  // check for 2.
  if (std::fscanf(output, "%d", &count) != 1) count = -1;
  pclose(output);
  return count;
}

/// The time is that of `analyze_latest_log`; "ratio" is that time divided by grep's over the same file.
void analyze_latest_log_against_grep(benchmark::State& state) {
  const Sandbox sandbox;
  const ServerInstance server = sandbox.add_server();
  const Path log = sandbox.write(latest_log_path(server), "");
  write_log(log);

  double own_seconds = 0;
  double grep_seconds = 0;
  for (auto _ : state) {
    size_t issues = 0;
    int lines = 0;
    const double seconds = seconds_of([&] { issues = must(analyze_latest_log(server.id)).size(); });
    // Includes starting the shell and grep.
    grep_seconds += seconds_of([&] { lines = count_with_grep(log); });
    own_seconds += seconds;
    state.SetIterationTime(seconds);
    if (issues != 2 || lines != 2) return state.SkipWithError("the two problems were not found");
  }
  state.SetBytesProcessed(state.iterations() * k_log_bytes);
  // The sum over all iterations, which `kAvgIterations` divides by their number.
  state.counters["grep_ms"] = benchmark::Counter(grep_seconds * 1000, benchmark::Counter::kAvgIterations);
  // Above 1 means slower than grep: 300 ms against 200 ms gives 1.5.
  state.counters["ratio"] = own_seconds / grep_seconds;
}
BENCHMARK(analyze_latest_log_against_grep)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
