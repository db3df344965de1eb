#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

// The program keeps paths as UTF-8 text (records, settings, what the page sends). Turning such text into a
// path goes through these: a plain `Path(text)`, `folder / text` or `path += text` reads the bytes in the
// system's narrow code page on Windows, which turns every non-ASCII name into another one.
namespace emberkeep {

/// The path that UTF-8 `text` names. Where paths are bytes the bytes are kept as they are; where they are
/// UTF-16 a byte sequence that is not UTF-8 becomes U+FFFD.
[[nodiscard]] Path path_from_utf8(std::string_view text);

/// The path's text as UTF-8 (`path.string()` where paths are bytes); on UTF-16 systems an unpaired
/// surrogate becomes U+FFFD instead of an exception.
[[nodiscard]] std::string utf8_of_path(const Path& path);

}  // namespace emberkeep
