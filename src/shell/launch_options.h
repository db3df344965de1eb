#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/result.h"

namespace emberkeep {

/// Whether `--headless` is among the arguments: run without a window even though there is a display.
[[nodiscard]] bool asks_for_headless(std::span<const std::string> arguments);

/// The port of `--port N` or `--port=N` (0 asks for any free one); none without that option. Fails when its
/// value is missing or no port number.
[[nodiscard]] Result<std::optional<uint16_t>> requested_port(std::span<const std::string> arguments);

}  // namespace emberkeep
