#pragma once

#include <chrono>
#include <memory>

#include "platform/child_process.h"

namespace emberkeep {

/// The process of one running server. Dropping it releases the process's handles without stopping it.
struct RunningServer {
  std::unique_ptr<ChildProcess> process;
};

/// Writes "stop" to the server's console, if it has one. A failed write is ignored.
void ask_to_stop(RunningServer& server);

/// Asks the server to stop and waits for it; once `limit` has passed it is ended by force.
void stop_child_process(RunningServer server, std::chrono::milliseconds limit);

}  // namespace emberkeep
