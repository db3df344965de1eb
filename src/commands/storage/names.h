#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace emberkeep {

/// Lower-case ASCII letters, digits, "_" and "-" (also for white space and "."); "server" when none is left.
[[nodiscard]] std::string slugify(std::string_view text);

/// The slug of `prefix`, "-" and the Unix time in milliseconds. Calls within one millisecond count upwards,
/// so this process never gives out an id twice.
[[nodiscard]] std::string generate_id(std::string_view prefix);

/// A jar's file name without every trailing lower-case ".jar": "a.jar.jar" is "a", "Foo.JAR" stays.
[[nodiscard]] std::string jar_display_name(std::string_view file_name);

/// `name` trimmed, or the default display name when it is blank.
[[nodiscard]] std::string server_name_or_default(std::string_view name);

/// Fails for a name that holds a line break or another control character.
[[nodiscard]] Result<> check_server_name(std::string_view name);

/// The most bytes that the file systems take in one name.
inline constexpr size_t k_max_folder_name_bytes = 255;

/// `name` made into one folder name that is valid on every operating system, cut to
/// `k_max_folder_name_bytes` where it is longer.
[[nodiscard]] std::string server_folder_name(std::string_view name);

/// `server_folder_name(base + suffix)` with the suffix kept whole: a long base gives way to it.
[[nodiscard]] std::string server_folder_name(std::string_view base, std::string_view suffix);

/// The one plain name of which `path` consists. Fails, naming `label`, for anything with a folder part, a
/// drive, a root, "." or ".."; both "/" and "\" separate.
[[nodiscard]] Result<std::string> safe_file_name(std::string_view path, std::string_view label);

/// The one plain file name of which `path` consists; fails unless it ends in ".jar" in any letter case.
[[nodiscard]] Result<std::string> require_jar_file_name(std::string_view path);

}  // namespace emberkeep
