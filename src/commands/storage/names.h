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

/// `name` made into one folder name that is valid on every operating system.
[[nodiscard]] std::string server_folder_name(std::string_view name);

/// The one plain name of which `path` consists. Fails, naming `label`, for anything with a folder part, a
/// drive, a root, "." or ".."; both "/" and "\" separate.
[[nodiscard]] Result<std::string> safe_file_name(std::string_view path, std::string_view label);

}  // namespace emberkeep
