/*
 * Scans the arguments for a window switch and a port option, and skips what it does not know
 * without an error.
 */
#include "shell/launch_options.h"

#include <algorithm>
#include <string_view>

#include "commands/models/text.h"

namespace emberkeep {

bool asks_for_headless(std::span<const std::string> arguments) {
  return std::ranges::count(arguments, "--headless") > 0;
}

Result<std::optional<uint16_t>> requested_port(std::span<const std::string> arguments) {
  constexpr std::string_view k_joined_form = "--port=";
  std::optional<uint16_t> port;
  for (size_t index = 0; index < arguments.size(); ++index) {
    std::string_view value = arguments[index];
    if (value == "--port") {
      // `++index` consumes the value, so the loop does not read it again as an option.
      value = ++index < arguments.size() ? std::string_view(arguments[index]) : "";
    } else if (value.starts_with(k_joined_form)) {
      value.remove_prefix(k_joined_form.size());
    } else {
      continue;
    }
    // A later option replaces an earlier one: `--port=80 --port 90` gives 90.
    port = parse_integer<uint16_t>(value);
    if (!port) return fail("--port 뒤에는 0부터 65535 사이의 포트 번호가 필요합니다.");
  }
  return port;
}

}  // namespace emberkeep
