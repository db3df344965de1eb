#pragma once

#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/server_instance.h"
#include "platform/result.h"

namespace emberkeep {

/// Stores the status in the registry, sends "server-status" and gives the stored entry. When the status
/// cannot be stored, no event is sent.
[[nodiscard]] Result<ServerInstance> emit_server_status(const AppHandle& app, const std::string& server_id,
                                                        const std::string& status);

}  // namespace emberkeep
