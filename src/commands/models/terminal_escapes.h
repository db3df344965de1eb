#pragma once

#include <string>
#include <string_view>

namespace emberkeep {

/// `line` without the terminal's control sequences: CSI (colours, cursor moves), OSC (titles, links) and the
/// shorter escapes. An unfinished sequence takes the rest of the line with it.
[[nodiscard]] std::string strip_ansi_escapes(std::string_view line);

}  // namespace emberkeep
