#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

// UTF-8, which the rest of the program speaks, and UTF-16, which every Windows call takes.
namespace emberkeep::windows {

/// None when `text` is not valid UTF-8.
[[nodiscard]] std::optional<std::wstring> utf16_of(std::string_view text);

/// None when `text` holds an unpaired surrogate.
[[nodiscard]] std::optional<std::string> utf8_of(std::wstring_view text);

/// A path from UTF-8 (a std::string turns into a path through the system's narrow code page instead). Bytes
/// that are not UTF-8 become U+FFFD.
[[nodiscard]] Path path_from_utf8(std::string_view text);

/// The path as UTF-8; an unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string utf8_of_path(const Path& path);

}  // namespace emberkeep::windows
