#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

struct _GSource;

namespace emberkeep {

/// The main thread's event loop, with or without a window: it turns GLib's default context, which also
/// carries the window's events (on Windows, the thread's message queue). A process has one at a time.
class MainLoop {
 public:
  MainLoop();
  MainLoop(const MainLoop&) = delete;
  ~MainLoop();

  /// Queues `job` from any thread. Jobs run in order and one at a time, even while one of them shows a modal
  /// dialog. After `quit` a job is destroyed without being run.
  void post(std::function<void()> job);

  /// Runs `job` on the loop whenever the process is asked to end (SIGINT, SIGTERM, SIGHUP; on Windows the
  /// console's Ctrl+C, Ctrl+Break and close).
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
#ifdef _WIN32
  friend struct MainLoopMessages;
  void signal_job();

  /// A message-only window whose messages run the jobs; a job's message is pending while this is set.
  void* window_ = nullptr;
  bool is_signalled_ = false;
  /// Set on the main thread while a job runs (a modal dialog's own loop may deliver the next message).
  bool is_running_job_ = false;
#else
  /// Ready for as long as there are jobs.
  _GSource* job_source_;
#endif

  std::function<void()> termination_job_;
  std::vector<unsigned> signal_sources_;
};

}  // namespace emberkeep
