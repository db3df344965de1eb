#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace emberkeep {

/// A program's output line that is not UTF-8, read as the text of a console of this system: on Windows in
/// the console's code page (the OEM one, which cmd and a Java runtime write in, then the ANSI one). None
/// where it is no text in them; on Linux, where programs write UTF-8, always none.
[[nodiscard]] std::optional<std::string> utf8_of_console_text(std::string_view bytes);

/// `text` (UTF-8) as cmd reads a batch file of this system: on Windows in the OEM code page, none when a
/// character of it has no form there; on Linux, where no cmd reads it, unchanged.
[[nodiscard]] std::optional<std::string> batch_file_text_of(std::string_view text);

}  // namespace emberkeep
