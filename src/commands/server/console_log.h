#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatch/app_handle.h"
#include "commands/storage/console_log_files.h"
#include "platform/files.h"
#include "platform/result.h"

// The console log: everything a server printed in its current (or last) run, and what was said about it.
// When a write would take it past its limit, the file becomes "<name>.1" (replacing an older one) and a new
// file begins with a line that says so; readers look at both.
namespace emberkeep {

inline constexpr uint64_t k_default_console_log_limit = uint64_t{64} << 20;

/// The size past which the log moves aside, `k_default_console_log_limit` until changed (for tests).
void set_console_log_limit(uint64_t bytes);

/// The older part (if any) and then the current log, as text: all that the run wrote, up to twice the limit.
[[nodiscard]] std::string read_whole_console_log(const Path& server_folder);

/// Deletes the log and its older part; a missing one is no error.
[[nodiscard]] Result<> reset_console_log(const Path& server_folder);

/// Appends the lines to the log in one write, then sends each as a "server-log" event, all in one handover to
/// the shell. The events go out even when the log cannot be written.
void append_console_lines(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                          std::span<const std::string_view> lines);

/// `append_console_lines` of one line.
void append_console_line(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                         std::string_view line);

/// The last `max_lines` lines (800 when not given) of a registered server's log, across its older part; none
/// if it never ran.
[[nodiscard]] Result<std::vector<std::string>> read_console_log(const std::string& server_id,
                                                                std::optional<uint64_t> max_lines = {});

}  // namespace emberkeep
