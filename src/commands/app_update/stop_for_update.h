#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/dispatch/app_handle.h"
#include "commands/models/record.h"
#include "platform/result.h"

namespace emberkeep {

struct StopAllServersResult {
  /// No server runs and the update phase is `Installing`.
  bool stopped = false;
  std::vector<std::string> remaining_server_ids;
  std::string message;

  EK_RECORD(StopAllServersResult, stopped, remaining_server_ids, message);
};

/// The time that servers get: 60 seconds unless given, held between 5 and 120.
[[nodiscard]] std::chrono::seconds update_stop_limit(std::optional<uint64_t> timeout_seconds);

/// Writes "stop" to every running server and waits up to `limit`, recording and announcing each that ends.
/// It never ends one by force. Fails only when another update is under way.
[[nodiscard]] Result<StopAllServersResult> stop_all_servers_and_wait(const AppHandle& app,
                                                                     std::chrono::milliseconds limit);

/// The command: `stop_all_servers_and_wait` with `update_stop_limit`.
[[nodiscard]] Result<StopAllServersResult> stop_all_servers_for_update(
    const AppHandle& app, std::optional<uint64_t> timeout_seconds);

}  // namespace emberkeep
