/*
 * Neither function looks at the bytes: one gives none, the other a copy.
 */
#include "platform/console_text.h"

namespace emberkeep {

std::optional<std::string> utf8_of_console_text(std::string_view /*bytes*/) {
  return std::nullopt;
}

std::optional<std::string> batch_file_text_of(std::string_view text) {
  return std::string(text);
}

}  // namespace emberkeep
