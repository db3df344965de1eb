#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/child_process.h"
#include "platform/file_descriptor.h"

namespace emberkeep {

/// The Linux `ChildProcess`, for the platform layer's own use. The leader is reaped only when its whole
/// group has ended: until then nobody else can be given the group's id, so no signal hits a stranger.
class ProcessGroup final : public ChildProcess {
 public:
  /// Takes over the child `leader`, which leads a group, and the writing end of its input pipe (if any).
  /// When that fails the group is ended.
  [[nodiscard]] static Result<std::shared_ptr<ChildProcess>> adopt(pid_t leader, FileDescriptor input);

  ProcessGroup(pid_t leader, FileDescriptor pidfd, FileDescriptor input);
  ~ProcessGroup() override;

  [[nodiscard]] bool has_input() const override { return static_cast<bool>(input_); }
  [[nodiscard]] Result<> write_input(std::string_view bytes) override;
  [[nodiscard]] Result<std::optional<int>> wait_for(std::chrono::milliseconds limit) override;
  [[nodiscard]] Result<> terminate() override;
  [[nodiscard]] Result<> kill() override;
  [[nodiscard]] std::optional<ProcessIdentity> identity() const override;

 private:
  [[nodiscard]] Result<std::optional<int>> reap_if_ended();
  [[nodiscard]] Result<> send_signal(int number);

  const pid_t leader_;
  /// Read while the leader is certainly alive (it is not reaped before the whole group has ended).
  const std::optional<uint64_t> start_time_;
  const FileDescriptor pidfd_;

  std::mutex input_mutex_;
  const FileDescriptor input_;

  std::mutex exit_mutex_;
  std::optional<int> exit_code_;
};

}  // namespace emberkeep
