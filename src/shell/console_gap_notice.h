#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace emberkeep {

/// The "server-log" payload that stands in a page's event stream for `skipped` console lines of the server
/// `server_id` that were dropped because the page fell behind.
[[nodiscard]] std::string console_gap_notice(std::string_view server_id, size_t skipped);

}  // namespace emberkeep
