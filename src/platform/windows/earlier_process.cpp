#include "platform/earlier_process.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/windows/console_interrupt.h"
#include "platform/windows/handle.h"
#include "platform/windows/process_tree.h"
#include "platform/windows/windows_error.h"

// A process tree that an earlier run of the application started: its leader is held by a handle, which
// stays bound to that process even when its id is given out again, and the rest of the tree is found
// through the processes' parents.
namespace emberkeep {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds k_member_poll{50};
/// What a process ended by `kill` exits with, as for the programs this run starts.
constexpr UINT k_killed_exit_code = 128 + 9;

class EarlierProcessTree final : public ChildProcess {
 public:
  EarlierProcessTree(ProcessIdentity leader, windows::Handle handle)
      : leader_(leader), handle_(std::move(handle)) {}

  [[nodiscard]] bool has_input() const override { return false; }
  [[nodiscard]] Result<> write_input(std::string_view) override {
    return fail("프로세스에 입력을 보낼 수 없습니다.");
  }

  [[nodiscard]] Result<std::optional<int>> wait_for(milliseconds limit) override {
    const auto deadline = steady_clock::now() + limit;
    while (true) {
      if (has_ended()) return 0;
      const auto now = steady_clock::now();
      if (now >= deadline) return std::nullopt;
      const auto left = std::chrono::ceil<milliseconds>(deadline - now);
      if (!has_leader_ended_) {
        has_leader_ended_ =
            ::WaitForSingleObject(handle_.get(), static_cast<DWORD>(left.count())) == WAIT_OBJECT_0;
      } else {
        std::this_thread::sleep_for(std::min(left, k_member_poll));
      }
    }
  }

  [[nodiscard]] Result<> terminate() override {
    const std::vector<DWORD> members = live_members();
    if (members.empty()) return {};
    return windows::interrupt_consoles_of(members);
  }

  [[nodiscard]] Result<> kill() override {
    std::string failure;
    for (const DWORD member : live_members()) {
      const windows::Handle process(::OpenProcess(PROCESS_TERMINATE, FALSE, member));
      if (!process || !::TerminateProcess(process.get(), k_killed_exit_code)) {
        failure = windows::last_windows_error_text();
      }
    }
    if (!failure.empty() && !live_members().empty()) return fail(failure);
    return {};
  }

  [[nodiscard]] std::optional<ProcessIdentity> identity() const override { return leader_; }

 private:
  std::vector<DWORD> live_members() const {
    if (has_ended_) return {};
    return windows::live_tree(static_cast<DWORD>(leader_.process_id), leader_.start_time);
  }

  bool has_ended() {
    if (!has_ended_) has_ended_ = live_members().empty();
    return has_ended_;
  }

  const ProcessIdentity leader_;
  const windows::Handle handle_;
  std::atomic<bool> has_leader_ended_ = false;
  std::atomic<bool> has_ended_ = false;
};

}  // namespace

std::shared_ptr<ChildProcess> find_process_group(const ProcessIdentity& leader) {
  if (leader.process_id <= 0 || leader.process_group_id != leader.process_id) return nullptr;
  const auto id = static_cast<DWORD>(leader.process_id);
  windows::Handle handle(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  // Looked at after the handle is open, so that the process it names is the one that began at that time.
  if (!handle || windows::live_process_start(id) != leader.start_time) return nullptr;
  return std::make_shared<EarlierProcessTree>(leader, std::move(handle));
}

}  // namespace emberkeep
