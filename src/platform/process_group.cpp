/*
 * Feeds, awaits and signals a child together with the group it leads. A pidfd tells when the
 * leader ends, and the process table is then searched until no live member is left; only then is
 * the leader reaped and its exit code kept. Reaping and signalling share one mutex, so a signal
 * cannot fall just after the group's id is released. Input has a mutex of its own, so a write
 * stuck on a full pipe does not hold up `kill`.
 */
#include "platform/process_group.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/process_table.h"

namespace emberkeep {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

/// How long a write waits for a child to make room in its full input pipe.
constexpr milliseconds k_full_pipe_wait{2000};

/// Nothing announces the end of the processes that outlive their leader, so they are looked for this often.
constexpr milliseconds k_straggler_poll{25};

/// False when `deadline` passes before `descriptor` is ready for `events`.
bool wait_until_ready(const FileDescriptor& descriptor, short events, steady_clock::time_point deadline) {
  pollfd request{.fd = descriptor.get(), .events = events};
  while (true) {
    // Recomputed after each interruption, so signals do not extend the wait. Rounding up makes 0.4
    // ms a 1 ms wait instead of a busy loop, and the clamp to zero matters because `poll` takes a
    // negative timeout as endless.
    const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now());
    const int ready = poll(&request, 1, static_cast<int>(std::max(left, milliseconds::zero()).count()));
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

}  // namespace

Result<std::shared_ptr<ChildProcess>> ProcessGroup::adopt(pid_t leader, FileDescriptor input) {
  FileDescriptor pidfd(static_cast<int>(syscall(SYS_pidfd_open, leader, 0)));
  // Without `O_NONBLOCK` a full pipe would block the write itself, and the time limit in
  // `write_input` would never apply.
  if (!pidfd || (input && fcntl(input.get(), F_SETFL, O_NONBLOCK) != 0)) {
    // Saved before the cleanup calls can change `errno`.
    const std::string error = last_os_error_text();
    killpg(leader, SIGKILL);
    waitpid(leader, nullptr, 0);
    return fail(error);
  }
  return std::make_shared<ProcessGroup>(leader, std::move(pidfd), std::move(input));
}

ProcessGroup::ProcessGroup(pid_t leader, FileDescriptor pidfd, FileDescriptor input)
    : leader_(leader),
      start_time_(process_start_time(leader)),
      pidfd_(std::move(pidfd)),
      input_(std::move(input)) {}

std::optional<ProcessIdentity> ProcessGroup::identity() const {
  if (!start_time_) return std::nullopt;
  return ProcessIdentity{.process_id = leader_, .process_group_id = leader_, .start_time = *start_time_};
}

// Does not end the group or wait for it: a leader that has already ended is reaped, and a running
// one is left alone.
ProcessGroup::~ProcessGroup() {
  siginfo_t ignored;
  if (!exit_code_) waitid(P_PIDFD, pidfd_.get(), &ignored, WEXITED | WNOHANG);
}

Result<> ProcessGroup::write_input(std::string_view bytes) {
  const std::scoped_lock lock(input_mutex_);
  while (!bytes.empty()) {
    if (const ssize_t written = write(input_.get(), bytes.data(), bytes.size()); written >= 0) {
      // A pipe may take only part: if 65,536 of 100,000 bytes went in, the loop goes on with the
      // other 34,464.
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (errno != EAGAIN) {
      // The time limit starts anew whenever the pipe is full, so a slow reader succeeds as long as
      // it makes room within each wait.
      return fail(last_os_error_text());
    } else if (!wait_until_ready(input_, POLLOUT, steady_clock::now() + k_full_pipe_wait)) {
      return fail("프로세스가 입력을 읽지 않습니다.");
    }
  }
  return {};
}

Result<std::optional<int>> ProcessGroup::wait_for(milliseconds limit) {
  const auto deadline = steady_clock::now() + limit;
  // The result does not matter, since the loop checks for itself; a limit of zero therefore still
  // gets one check.
  wait_until_ready(pidfd_, POLLIN, deadline);
  while (true) {
    const auto exit_code = reap_if_ended();
    if (!exit_code || *exit_code || steady_clock::now() >= deadline) return exit_code;
    std::this_thread::sleep_for(k_straggler_poll);
  }
}

Result<> ProcessGroup::terminate() {
  return send_signal(SIGTERM);
}

Result<> ProcessGroup::kill() {
  return send_signal(SIGKILL);
}

Result<std::optional<int>> ProcessGroup::reap_if_ended() {
  const std::scoped_lock lock(exit_mutex_);
  if (exit_code_) return exit_code_;

  siginfo_t end{};
  // `WNOWAIT` leaves the ended leader as a zombie, which keeps the group's id taken while other
  // members are looked for.
  if (waitid(P_PIDFD, pidfd_.get(), &end, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return fail(last_os_error_text());
  }
  // With `WNOHANG` the call also succeeds when nothing has ended, and then the pid stays zero.
  if (end.si_pid == 0) return std::nullopt;
  EK_TRY_ASSIGN(const bool has_stragglers, has_live_member(leader_));
  if (has_stragglers) return std::nullopt;

  // An exit with 3 gives 3; death by signal 9 gives 137, as shells report it.
  exit_code_ = end.si_code == CLD_EXITED ? end.si_status : 128 + end.si_status;
  waitid(P_PIDFD, pidfd_.get(), &end, WEXITED | WNOHANG);
  return exit_code_;
}

Result<> ProcessGroup::send_signal(int number) {
  const std::scoped_lock lock(exit_mutex_);
  // Once the leader is reaped its id may belong to others, so nothing is sent and the call counts
  // as a success.
  if (!exit_code_ && killpg(leader_, number) != 0) return fail(last_os_error_text());
  return {};
}

}  // namespace emberkeep
