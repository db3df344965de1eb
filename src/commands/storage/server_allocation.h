#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/models/server_instance.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The first of "name", "name(1)", "name(2)"... that none of `servers` has.
[[nodiscard]] std::string unique_server_name(std::string_view name,
                                             const std::vector<ServerInstance>& servers);

struct AllocatedServerFolder {
  std::string name;
  Path folder;
};

/// Like `unique_server_name` against the registry, also passing over names whose folder below the servers
/// folder exists. Creates nothing.
[[nodiscard]] Result<AllocatedServerFolder> allocate_server_folder(std::string_view name);

}  // namespace emberkeep
