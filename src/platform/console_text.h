#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace emberkeep {

/// A program's output line that is not UTF-8, read as the text of a console of this system: on Windows in
/// the console's code page (the OEM one, which cmd and a Java runtime write in, then the ANSI one). None where
/// it is no text in them; on Linux, where programs write UTF-8, always none.
[[nodiscard]] std::optional<std::string> utf8_of_console_text(std::string_view bytes);

}  // namespace emberkeep
