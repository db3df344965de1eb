// The scheduler while it waits and while it lists: the engine's thread with 100 enabled schedules, none due
// for a day, and 5,000 run records, over a minute (the goals: at most 0.05 s of CPU and no write of the
// store); the command `list_schedule_history` over a store of 5,000 records (the goal: under 50 ms); and how
// late the thread starts a run after its due second on the real clock (the goal: within 50 ms).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "commands/scheduler/engine_wake.h"
#include "commands/scheduler/schedule_commands.h"
#include "commands/scheduler/schedule_engine.h"
#include "commands/scheduler/schedule_store.h"
#include "commands/scheduler/scheduler_memory.h"
#include "commands/scheduler/scheduler_tray.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

constexpr double k_idle_cpu_goal_seconds = 0.05;
constexpr double k_list_goal_ms = 50;
constexpr double k_lateness_goal_ms = 50;
constexpr size_t k_due_runs = 20;
constexpr size_t k_servers = 20;
constexpr size_t k_schedules = 100;
constexpr size_t k_records = 5000;

std::string server_id(size_t index) {
  return "server-" + std::to_string(index % k_servers);
}

/// A daily schedule at 09:00 UTC, made at `now`, whose next run is `next`.
ScheduleEntry daily_entry(std::string id, std::string server, ScheduleAction action, const Instant& next,
                          const Instant& now) {
  ScheduleEntry entry{.id = std::move(id), .server_id = std::move(server), .action = action};
  entry.trigger = ScheduleTrigger{ScheduleTrigger::Daily{.time = "09:00", .timezone = "Etc/UTC"}};
  entry.scheduled_at_utc = next;
  entry.repeat = {.kind = RepeatKind::Daily, .time_of_day = "09:00:00"};
  entry.next_run_at_utc = next;
  entry.created_at_utc = now;
  entry.updated_at_utc = now;
  entry.revision = 1;
  return entry;
}

/// 100 daily schedules a day ahead, stops with announcements among them, and 5,000 records.
ScheduleStore busy_store(const Instant& now) {
  ScheduleStore store{.settings = {.history_limit = k_records}};
  const Instant next = *now.plus_seconds(86'400);
  for (size_t index = 0; index < k_schedules; ++index) {
    const auto action = index % 2 == 0 ? ScheduleAction::Stop : ScheduleAction::Backup;
    ScheduleEntry& entry = store.schedules.emplace_back(
        daily_entry("schedule-" + std::to_string(index), server_id(index), action, next, now));
    entry.announcements = {.enabled = true, .offsets_seconds = {600, 60}};
  }
  for (size_t index = 0; index < k_records; ++index) {
    store.history.push_back({.id = "schedule-run-" + std::to_string(index),
                             .schedule_id = "schedule-" + std::to_string(index % k_schedules),
                             .server_id = server_id(index),
                             .action = ScheduleAction::Backup,
                             .scheduled_for_utc = now,
                             .started_at_utc = now,
                             .finished_at_utc = now,
                             .status = ScheduleRunStatus::Completed,
                             .message = "world 백업을 만들었습니다."});
  }
  return store;
}

void fill(const Sandbox& sandbox) {
  for (size_t index = 0; index < k_servers; ++index) sandbox.add_server(server_id(index));
  must(save_schedule_store(sandbox.path("schedules.json"), busy_store(current_instant())));
}

double process_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Ends the engine's thread and gives it time to leave before the application goes.
void stop_engine(const RecordingApp& app) {
  app.state().shutting_down = true;
  signal_scheduler(app.state());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

void idle_engine(benchmark::State& state) {
  const Sandbox sandbox;
  fill(sandbox);
  const Path store = sandbox.path("schedules.json");
  double cpu = 0;
  double writes = 0;
  for (auto _ : state) {
    const RecordingApp app;
    must(start_schedule_engine(app.handle()));
    must(create_scheduler_tray(app.handle()));
    // The start-up's own save and first pass are not part of the wait.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto written = modified_time(store);
    const double before = process_cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(60));
    cpu += process_cpu_seconds() - before;
    writes += modified_time(store) == written ? 0 : 1;
    stop_engine(app);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["cpu_s_per_minute"] = cpu / runs;
  state.counters["cpu_ratio_to_goal"] = k_idle_cpu_goal_seconds / std::max(cpu / runs, 1e-6);
  state.counters["minutes_with_a_store_write"] = writes;
}
BENCHMARK(idle_engine)->Iterations(1)->Unit(benchmark::kSecond);

/// How late the engine's thread, on the real clock, starts each of 20 runs after its due instant: a stop of a
/// stopped server, made while the thread sleeps, 0 to 950 ms (in steps of 50) after the previous run, and
/// due at the whole second after the next one. The start is the one in the run's record; each run is awaited
/// 10 s at most.
void due_lateness(benchmark::State& state) {
  const Sandbox sandbox;
  sandbox.add_server(server_id(0));
  const Path store = sandbox.path("schedules.json");
  std::vector<double> late_ms;
  double unseen = 0;
  for (auto _ : state) {
    const RecordingApp app;
    must(start_schedule_engine(app.handle()));
    for (size_t run = 0; run < k_due_runs; ++run) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50 * static_cast<int64_t>(run)));
      const Instant now = current_instant();
      const Instant due = *Instant::from_parts(now.seconds() + 2);
      const std::string id = "due-" + std::to_string(run);
      must(change_schedule_store(app.state(), now, [&](ScheduleStore& changed) -> Result<> {
        changed.schedules.push_back(daily_entry(id, server_id(0), ScheduleAction::Stop, due, now));
        return {};
      }));
      std::optional<Instant> started;
      const bool seen = wait_for(
          [&] {
            for (const ScheduleRunRecord& record : must(load_schedule_store(store, now)).history) {
              if (record.schedule_id == id) started = record.started_at_utc;
            }
            return started.has_value();
          },
          std::chrono::seconds(10));
      if (!seen) {
        ++unseen;
        continue;
      }
      late_ms.push_back(std::chrono::duration<double, std::milli>(time_until(due, *started)).count());
    }
    stop_engine(app);
  }
  std::ranges::sort(late_ms);
  double median = 0;
  double latest = 0;
  if (!late_ms.empty()) {
    median = (late_ms[(late_ms.size() - 1) / 2] + late_ms[late_ms.size() / 2]) / 2;
    latest = late_ms.back();
  }
  state.counters["median_late_ms"] = median;
  state.counters["max_late_ms"] = latest;
  state.counters["max_ratio_to_goal"] = k_lateness_goal_ms / std::max(latest, 1e-3);
  state.counters["runs_without_a_record"] = unseen;
}
BENCHMARK(due_lateness)->Iterations(1)->Unit(benchmark::kSecond);

/// `list_schedule_history` at its largest limit (1,000 items) over 5,000 records; `cold` when the store is
/// read from its file first, as after another program's change.
void list_history(benchmark::State& state, bool cold) {
  const Sandbox sandbox;
  fill(sandbox);
  const ScheduleHistoryFilter largest{.limit = 1000};
  auto kept = std::make_unique<AppState>();
  double total_ms = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      kept = std::make_unique<AppState>();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    const auto items = must(list_schedule_history(*kept, largest, current_instant()));
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(items);
  }
  const double mean_ms = total_ms / static_cast<double>(state.iterations());
  state.counters["ms_per_call"] = mean_ms;
  state.counters["ratio_to_goal"] = k_list_goal_ms / mean_ms;
}
BENCHMARK_CAPTURE(list_history, kept_store, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(list_history, read_from_file, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace emberkeep::test
