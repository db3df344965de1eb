#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The name that the staging folder of a world import starts with.
inline constexpr std::string_view k_world_import_staging_prefix = ".emberkeep-world-import-";

/// Whether a folder of this name in a server folder belongs to the server itself, never to a world:
/// `backups`, `logs`, `mods`, `plugins`, `config`, `libraries`, `crash-reports`, `versions` and the staging
/// folders of world imports.
[[nodiscard]] bool is_server_own_folder_name(std::string_view name);

/// The world name in `server.properties` of the folder, as backups and world imports use it (stricter than
/// `read_level_name`, which only needs a plain name): the trimmed value of the first `level-name` line;
/// "world" when there is no file, no such line or an empty value. Fails for a file that cannot be read, and
/// with "server.properties의 level-name 값이 안전하지 않습니다." for a value that is not one plain folder
/// name or names one of the server's own folders.
[[nodiscard]] Result<std::string> read_world_level_name(const Path& folder);

/// Fails with "'.'으로 시작하는 월드 이름({name})은 복원하거나 가져올 수 없습니다." for a name beginning
/// with ".": the record that a restore or a world import keeps while it replaces the worlds names no hidden
/// item, so that such a change could not be put right after a stop. (Backups take such a world as any other.)
[[nodiscard]] Result<> check_replaceable_world_name(std::string_view name);

/// The overworld, nether and end folders of a world name under `base`, in this order.
using WorldFolderPaths = std::array<Path, 3>;
[[nodiscard]] WorldFolderPaths world_folder_paths(const Path& base, std::string_view level_name);

/// The names of `world_folder_paths`: the name, "<name>_nether" and "<name>_the_end".
[[nodiscard]] std::array<std::string, 3> world_folder_names(std::string_view level_name);

}  // namespace emberkeep
