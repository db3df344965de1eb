#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace emberkeep {

/// What a backup set holds; its text form is the command argument and the listed `kind`.
enum class BackupKind { Jar, Mods, Plugins, World, Full };

/// Exactly one of "jar", "mods", "plugins", "world" and "full"; none for anything else.
[[nodiscard]] std::optional<BackupKind> parse_backup_kind(std::string_view text);

[[nodiscard]] std::string_view backup_kind_text(BackupKind kind);

/// The folder of `backups` in which sets of the kind are made: "jars", "mods", "plugins", "worlds", "full".
[[nodiscard]] std::string_view backup_kind_folder(BackupKind kind);

/// The kind that the listing reports for the entries of a folder of `backups`: the kind whose folder it is,
/// "full" for safety copies, else the folder's own name.
[[nodiscard]] std::string listed_backup_kind(std::string_view folder_name);

}  // namespace emberkeep
