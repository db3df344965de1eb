#include "platform/console_text.h"

namespace emberkeep {

std::optional<std::string> utf8_of_console_text(std::string_view /*bytes*/) {
  return std::nullopt;
}

}  // namespace emberkeep
