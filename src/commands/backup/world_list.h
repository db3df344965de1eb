#pragma once

#include <string>
#include <vector>

#include "commands/models/list_items.h"
#include "platform/result.h"

namespace emberkeep {

/// The folders directly in the server's folder that are worlds: those whose name starts with "world", and
/// others that hold a `level.dat`; by name in ascending byte order. Empty when the folder cannot be read.
/// Fails only when there is no such server.
[[nodiscard]] Result<std::vector<WorldInfo>> list_worlds(const std::string& server_id);

/// "네더", "엔드" or "오버월드" by what the folder's name contains.
[[nodiscard]] std::string world_dimension_label(std::string_view name);

}  // namespace emberkeep
