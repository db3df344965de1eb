#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/result.h"

namespace emberkeep {

/// Which process leads a group, told apart from a later process that is given the same id.
struct ProcessIdentity {
  int64_t process_id = 0;
  int64_t process_group_id = 0;
  /// When the process began, in the system's own clock ticks since boot.
  uint64_t start_time = 0;

  bool operator==(const ProcessIdentity&) const = default;
};

/// A started program together with everything it starts in turn: its process group.
/// Every operation may be called from any thread. Destroying it closes its handles and stops nothing.
class ChildProcess {
 public:
  virtual ~ChildProcess() = default;

  /// Whether the program's standard input is a pipe that `write_input` can write to.
  [[nodiscard]] virtual bool has_input() const = 0;

  /// Writes every byte to standard input; writes of different threads never interleave. Fails when there is
  /// no such pipe, when the program has closed it, and when it is full and the program no longer reads it.
  [[nodiscard]] virtual Result<> write_input(std::string_view bytes) = 0;

  /// Closes standard input, so that the program reads its end. A program that waits for a key once its work
  /// is done (cmd's `pause` at the end of a script) goes on at once. Where closing is not needed it does
  /// nothing; `write_input` may fail afterwards.
  virtual void close_input() {}

  /// Whether all that is left of the group is the script interpreter that started it, its programs ended:
  /// at the script's end it may wait for a key (cmd's `pause`), which `close_input` gives it. False where no
  /// script waits so.
  [[nodiscard]] virtual bool only_its_script_is_left() { return false; }

  /// Waits at most `limit` for the whole group to end. Gives the program's exit code (128 plus the number
  /// of the signal that ended it) from then on, and none while any process of the group is still alive.
  [[nodiscard]] virtual Result<std::optional<int>> wait_for(std::chrono::milliseconds limit) = 0;

  /// `wait_for` without waiting.
  [[nodiscard]] Result<std::optional<int>> try_wait() { return wait_for(std::chrono::milliseconds::zero()); }

  /// Asks every process of the group to end, which each may ignore. Does nothing once the group has ended.
  [[nodiscard]] virtual Result<> terminate() = 0;

  /// Ends every process of the group by force, without waiting. Does nothing once the group has ended.
  [[nodiscard]] virtual Result<> kill() = 0;

  /// The group's leader; none when it is not known.
  [[nodiscard]] virtual std::optional<ProcessIdentity> identity() const { return std::nullopt; }
};

}  // namespace emberkeep
