#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "platform/child_process.h"

namespace emberkeep {

/// One run of a server. Copies share the process; dropping the last one does not stop it.
struct RunningServer {
  std::shared_ptr<ChildProcess> process;
  /// Each is ready once one of the process's output streams has been forwarded to its end.
  std::vector<std::shared_future<void>> output_readers;
  /// A stop is under way and will report the end, so the watcher must not.
  bool is_being_stopped = false;
  /// Started by an earlier run of the application that ended without stopping it: there is no console.
  bool is_from_earlier_run = false;
};

/// What becomes of the server's console input once "stop" is written to it.
enum class InputAfterStop {
  /// Closed at once: a forced end follows if the server outlives the stop.
  close,
  /// Kept for a stop that may give up and leave the server running; `close_input_of_lone_script` ends it.
  keep,
};

/// Writes "stop" to the server's console; a server without a console input is sent the signal to end
/// instead, on which a Java server saves its world. A failure is ignored.
void ask_to_stop(const RunningServer& server, InputAfterStop input = InputAfterStop::close);

/// Closes the input of a script whose server has ended (a run.bat ending in `pause`), so it goes on to its
/// own end; while the server itself runs, its console stays open.
void close_input_of_lone_script(const RunningServer& server);

/// Asks the server to stop and waits for it; once `limit` has passed it is ended by force. Fails only when
/// one of its processes may still be alive after that.
Result<> stop_child_process(const RunningServer& server, std::chrono::milliseconds limit);

/// The rest of `stop_child_process`, for a server already asked to stop: waits at most `limit` for it to end,
/// then ends it by force.
Result<> finish_stop(const RunningServer& server, std::chrono::milliseconds limit);

/// Waits until the last lines of a server that has ended are forwarded. Gives up after a short while, because
/// a process that left the server's group may keep a stream open.
void wait_for_last_output(const RunningServer& server);

}  // namespace emberkeep
