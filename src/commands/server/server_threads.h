#pragma once

#include <memory>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "platform/files.h"
#include "platform/spawn.h"

// The bodies of the threads that accompany a running server.
namespace emberkeep {

/// Makes console lines of everything that comes out of `pipe`, until it ends.
void forward_console_output(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                            const OutputPipe& pipe);

/// Waits for `process` to end by itself, then takes the server out of the table and reports it as "stopped"
/// (exit code 0) or "error", with a closing console line. Returns without a report as soon as someone else
/// has taken that process out of the table.
void watch_server_process(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                          const std::weak_ptr<ChildProcess>& process);

}  // namespace emberkeep
