#pragma once

#include <string>

#include "commands/models/json.h"
#include "commands/models/json_writer.h"

namespace emberkeep {

/// A build as builds are shown and compared: the characters of a JSON string, else the value's compact JSON.
[[nodiscard]] inline std::string build_text(const Json& build) {
  return build.is_string() ? build.get<std::string>() : to_compact_json(build);
}

}  // namespace emberkeep
