#pragma once

#include <string_view>

// The name under which the system shows a thread (in a debugger, a task list, /proc).
namespace emberkeep {

/// The most bytes of a thread's name that the system keeps: Linux keeps 15, Windows any length (0).
[[nodiscard]] size_t thread_name_limit();

/// Names the calling thread `name`, cut to `thread_name_limit` bytes where the system has a limit. Does
/// nothing when the system refuses the name.
void name_this_thread(std::string_view name);

}  // namespace emberkeep
