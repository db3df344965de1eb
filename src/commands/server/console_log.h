#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands/dispatch/app_handle.h"
#include "platform/files.h"
#include "platform/result.h"

// The console log: everything a server printed in its current (or last) run, and what was said about it.
namespace emberkeep {

[[nodiscard]] Path console_log_path(const Path& server_folder);

/// Deletes the log; a missing one is no error.
[[nodiscard]] Result<> reset_console_log(const Path& server_folder);

/// Appends the lines to the log in one write, then sends each as a "server-log" event. The events go out
/// even when the log cannot be written.
void append_console_lines(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                          std::span<const std::string> lines);

/// `append_console_lines` of one line.
void append_console_line(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                         const std::string& line);

/// The last `max_lines` lines (800 when not given) of a registered server's log; none if it never ran.
[[nodiscard]] Result<std::vector<std::string>> read_console_log(const std::string& server_id,
                                                                std::optional<uint64_t> max_lines = {});

}  // namespace emberkeep
