#include "platform/process_table.h"

#include "platform/windows/process_tree.h"

// Windows has no process groups: a group is the tree of processes that its leader heads, and a process's
// start is its creation time.
namespace emberkeep {

Result<bool> has_live_member(pid_t group) {
  const auto leader = static_cast<DWORD>(group);
  return !windows::live_tree(leader, windows::live_process_start(leader).value_or(0)).empty();
}

std::optional<uint64_t> process_start_time(pid_t process) {
  return windows::live_process_start(static_cast<DWORD>(process));
}

}  // namespace emberkeep
