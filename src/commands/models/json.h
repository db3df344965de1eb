#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "commands/models/json_fwd.h"
#include "commands/models/json_reader.h"
#include "commands/models/json_writer.h"
#include "commands/models/packed_json_text.h"
#include "platform/result.h"

namespace emberkeep {

/// The one JSON value of `text`, to be looked at freely; of a key given twice the last value counts.
/// Fails, naming line and column, on bad syntax, bad UTF-8, a byte-order mark, anything but white space after
/// the value, and nesting deeper than 128 levels.
[[nodiscard]] Result<Json> parse_json(std::string_view text);

/// Like `parse_json`, for a value whose members are then handed to `read_json`: a key given twice stays
/// twice, so that a record can refuse it, and a long array of byte values takes one byte per element.
[[nodiscard]] Result<Json> parse_json_for_reading(std::string_view text);

/// `parse_json_for_reading` of a text whose byte arrays were taken out as it arrived; errors name the places
/// in the whole text.
[[nodiscard]] Result<Json> parse_json_for_reading(PackedJsonText text);

}  // namespace emberkeep
