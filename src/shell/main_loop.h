#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

struct _GSource;

namespace emberkeep {

/// The main thread's event loop, with or without a window: it turns GLib's default context, which also
/// carries the window's events. A process has one at a time.
class MainLoop {
 public:
  MainLoop();
  MainLoop(const MainLoop&) = delete;
  ~MainLoop();

  /// Queues `job` from any thread. Jobs run in order and one at a time, even while one of them shows a modal
  /// dialog. After `quit` a job is destroyed without being run.
  void post(std::function<void()> job);

  /// Runs `job` on the loop whenever the process is asked to end (SIGINT, SIGTERM, SIGHUP).
  void on_termination_signal(std::function<void()> job);

  /// Keeps the calling thread until `quit`.
  void run();

  /// Makes `run` return after the job in progress; from any thread, also before `run`.
  void quit();

 private:
  void run_next_job();
  [[nodiscard]] bool has_quit();

  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  bool has_quit_ = false;
  /// Ready for as long as there are jobs.
  _GSource* job_source_;

  std::function<void()> termination_job_;
  std::vector<unsigned> signal_sources_;
};

}  // namespace emberkeep
