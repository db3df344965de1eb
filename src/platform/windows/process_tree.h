#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace emberkeep::windows {

/// When a live process began, as a FILETIME in one number; none when there is no such live process.
[[nodiscard]] std::optional<uint64_t> live_process_start(DWORD process_id);

/// The live processes of the tree that the process `leader`, begun at `leader_start`, heads: the leader while
/// it lives and every live process that it or one of them started, also after the one between has ended.
/// A process id that was given out again leads only to what its new owner started after it began.
[[nodiscard]] std::vector<DWORD> live_tree(DWORD leader, uint64_t leader_start);

/// Whether a live process of that tree other than the leader runs a program: the host of their console,
/// which Windows counts as started by the first of them, runs none.
[[nodiscard]] bool has_live_programs_below(DWORD leader, uint64_t leader_start);

}  // namespace emberkeep::windows
