/*
 * Runs queued jobs one by one on GLib's default context. `post` appends a job and arms a single
 * source; each dispatch runs one job and disarms the source once the queue is empty. One mutex
 * guards the queue, the quit flag and the source's ready time, so that they cannot disagree.
 */
#include "shell/main_loop.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <utility>

namespace emberkeep {
namespace {

constexpr gint64 k_ready_now = 0;
constexpr gint64 k_never_ready = -1;

// With no prepare or check function, the source is ready by its ready time alone.
GSourceFuncs g_job_source_functions{
    .dispatch = [](GSource*, GSourceFunc callback, gpointer loop) { return callback(loop); },
};

bool is_ignored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

// GLib never enters a source again while it is being dispatched, so one source keeps all jobs apart.
MainLoop::MainLoop() : job_source_(g_source_new(&g_job_source_functions, sizeof(GSource))) {
  const GSourceFunc on_ready = [](gpointer loop) -> gboolean {
    static_cast<MainLoop*>(loop)->run_next_job();
    return G_SOURCE_CONTINUE;
  };
  g_source_set_callback(job_source_, on_ready, this, nullptr);
  g_source_attach(job_source_, nullptr);
}

MainLoop::~MainLoop() {
  for (const unsigned source : signal_sources_) g_source_remove(source);
  g_source_destroy(job_source_);
  g_source_unref(job_source_);
}

void MainLoop::post(std::function<void()> job) {
  const std::lock_guard lock(mutex_);
  if (has_quit_) return;
  jobs_.push_back(std::move(job));
  g_source_set_ready_time(job_source_, k_ready_now);
}

void MainLoop::on_termination_signal(std::function<void()> job) {
  termination_job_ = std::move(job);
  // GLib calls this from the loop, not inside the signal handler, so the job may lock and
  // allocate.
  const GSourceFunc on_signal = [](gpointer loop) -> gboolean {
    static_cast<MainLoop*>(loop)->termination_job_();
    return G_SOURCE_CONTINUE;
  };
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // Started through nohup, the application is meant to outlive its terminal.
    if (signal == SIGHUP && is_ignored(signal)) continue;
    signal_sources_.push_back(g_unix_signal_add(signal, on_signal, this));
  }
}

void MainLoop::run() {
  while (!has_quit()) g_main_context_iteration(nullptr, TRUE);
}

void MainLoop::quit() {
  // Declared before the lock, so destroyed after its release: a dropped job whose destructor calls
  // `post` would otherwise deadlock.
  std::deque<std::function<void()>> dropped;
  const std::lock_guard lock(mutex_);
  has_quit_ = true;
  dropped.swap(jobs_);
  // Ends a blocking iteration, so that `run` looks at the flag again.
  g_main_context_wakeup(nullptr);
}

void MainLoop::run_next_job() {
  std::function<void()> job;
  {
    const std::lock_guard lock(mutex_);
    if (!jobs_.empty()) {
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Still under the lock: a job posted between the check and the disarming would otherwise be
    // left waiting.
    if (jobs_.empty()) g_source_set_ready_time(job_source_, k_never_ready);
  }
  // Runs unlocked, so that the job itself may call `post` or `quit`.
  if (job) job();
}

bool MainLoop::has_quit() {
  const std::lock_guard lock(mutex_);
  return has_quit_;
}

}  // namespace emberkeep
