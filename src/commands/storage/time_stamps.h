#pragma once

#include <chrono>
#include <string>

namespace emberkeep {

/// `time` as local time with its offset and 0, 3, 6 or 9 fractional digits, the fewest that are exact:
/// "2025-03-15T14:25:30.123456700+09:00".
[[nodiscard]] std::string format_rfc3339(std::chrono::system_clock::time_point time);

/// The stamp for records: `format_rfc3339` of the current time.
[[nodiscard]] std::string now_rfc3339();

/// The stamp for file names: the current local time as "20250315-142530".
[[nodiscard]] std::string file_timestamp();

}  // namespace emberkeep
