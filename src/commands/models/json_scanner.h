#pragma once

#include <nlohmann/json.hpp>

#include "commands/models/json_fwd.h"

namespace emberkeep {

enum class JsonScan {
  /// The whole text was one valid value, handed over whole.
  Finished,
  /// A handler answered false, which ends the reading there.
  Stopped,
  /// The text is no valid JSON. The library's parser can tell what is wrong and where.
  Invalid,
};

/// Hands the value of the JSON text from `next` to `end` to `handler`, event by event, in the order and with
/// the values that the library's parser hands over, but reading the text in place rather than a byte at a
/// time through the library's lexer. `next` moves on as the text is read; `start_array` may move it on past
/// bytes right behind the "[" that the handler took itself.
[[nodiscard]] JsonScan scan_json(const char*& next, const char* end, Json::json_sax_t& handler);

}  // namespace emberkeep
