#include "platform/earlier_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/file_descriptor.h"
#include "platform/os_error.h"
#include "platform/process_table.h"

namespace emberkeep {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds k_member_poll{25};

/// A group of another parent. Its leader is followed through a pidfd, which stays bound to that process even
/// when its id is given out again.
class EarlierProcessGroup final : public ChildProcess {
 public:
  EarlierProcessGroup(ProcessIdentity leader, FileDescriptor pidfd)
      : leader_(leader), pidfd_(std::move(pidfd)) {}

  [[nodiscard]] bool has_input() const override { return false; }
  [[nodiscard]] Result<> write_input(std::string_view) override {
    return fail("프로세스에 입력을 보낼 수 없습니다.");
  }

  [[nodiscard]] Result<std::optional<int>> wait_for(milliseconds limit) override {
    const auto deadline = steady_clock::now() + limit;
    while (true) {
      EK_TRY_ASSIGN(const bool has_ended, has_ended_by(deadline));
      if (has_ended) return 0;
      if (steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(k_member_poll);
    }
  }

  [[nodiscard]] Result<> terminate() override { return send_signal(SIGTERM); }
  [[nodiscard]] Result<> kill() override { return send_signal(SIGKILL); }
  [[nodiscard]] std::optional<ProcessIdentity> identity() const override { return leader_; }

 private:
  /// Waits until `deadline` for the leader to end, then looks at the rest of the group once.
  Result<bool> has_ended_by(steady_clock::time_point deadline) {
    if (has_ended_) return true;
    if (!has_leader_ended_) {
      pollfd request{.fd = pidfd_.get(), .events = POLLIN};
      const auto left =
          std::max(std::chrono::ceil<milliseconds>(deadline - steady_clock::now()), milliseconds{});
      const int ready = ::poll(&request, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno != EINTR) return fail(last_os_error_text());
      has_leader_ended_ = ready > 0;
      if (!has_leader_ended_) return false;
    }
    EK_TRY_ASSIGN(const bool has_members, has_live_member(static_cast<pid_t>(leader_.process_group_id)));
    has_ended_ = !has_members;
    return has_ended_;
  }

  /// The group's id stays taken while any process of it lives, so once it has ended nothing is signalled.
  Result<> send_signal(int number) {
    if (wait_for(milliseconds::zero()).value_or(std::nullopt)) return {};
    if (::killpg(static_cast<pid_t>(leader_.process_group_id), number) != 0 && errno != ESRCH) {
      return fail(last_os_error_text());
    }
    return {};
  }

  const ProcessIdentity leader_;
  const FileDescriptor pidfd_;
  std::atomic<bool> has_leader_ended_ = false;
  std::atomic<bool> has_ended_ = false;
};

}  // namespace

std::shared_ptr<ChildProcess> find_process_group(const ProcessIdentity& leader) {
  const auto pid = static_cast<pid_t>(leader.process_id);
  if (pid <= 0 || leader.process_group_id <= 0) return nullptr;
  FileDescriptor pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  // Looked at after the pidfd is open, so that the process it names is the one that began at that time.
  if (!pidfd || process_start_time(pid) != leader.start_time || ::getpgid(pid) != leader.process_group_id) {
    return nullptr;
  }
  return std::make_shared<EarlierProcessGroup>(leader, std::move(pidfd));
}

}  // namespace emberkeep
