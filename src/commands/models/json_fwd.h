#pragma once

#include <nlohmann/json_fwd.hpp>

namespace emberkeep {

/// Any JSON value; objects keep their key order. Include "commands/models/json.h" to work with one.
using Json = nlohmann::ordered_json;

}  // namespace emberkeep
