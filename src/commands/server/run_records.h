#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/record.h"
#include "platform/child_process.h"

// Servers go on running when the application is killed or crashes. Each run leaves a record in the data
// root's `runs` folder, `<server id>.json`, for as long as its process lives, so that the next run of the
// application knows them.
namespace emberkeep {

/// The leader of a server's process group, as `runs/<server id>.json` holds it.
struct RunRecord {
  int64_t process_id = 0;
  int64_t process_group_id = 0;
  /// When the process began, in the system's clock ticks since boot: a process that is later given the same
  /// id has another start time.
  uint64_t start_time = 0;

  EK_RECORD(RunRecord, process_id, process_group_id, start_time);
};

/// Writes the server's record for the run of `process` and gives the process to use in its place, which
/// deletes the record as soon as anyone sees the run end. Gives `process` itself, and writes nothing, when
/// the record cannot be made; the server runs all the same.
[[nodiscard]] std::shared_ptr<ChildProcess> record_run(const std::string& server_id,
                                                       std::shared_ptr<ChildProcess> process);

/// Puts each server whose record names a process that still lives into the running-server table, as a server
/// without a console, and watches it. Deletes the records of processes that have ended. Leaves alone a record
/// of a server that the registry does not know.
void take_over_earlier_runs(const AppHandle& app);

}  // namespace emberkeep
