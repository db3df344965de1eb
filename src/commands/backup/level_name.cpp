/*
 * Turns the `level-name` setting of a server folder into the folder names that backups, restores
 * and world imports work on. `read_world_level_name` checks the value, and the two naming
 * functions then build on a name without checking it again, so they must be given one that has
 * passed. Code that replaces worlds also calls `check_replaceable_world_name`, because a name such
 * as ".world" may be read and backed up but not replaced.
 */
#include "commands/backup/level_name.h"

#include "commands/models/text.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr std::array<std::string_view, 8> k_server_own_folders{
    "backups", "logs", "mods", "plugins", "config", "libraries", "crash-reports", "versions"};

constexpr std::string_view k_unsafe_level_name = "server.properties의 level-name 값이 안전하지 않습니다.";

}  // namespace

bool is_server_own_folder_name(std::string_view name) {
  if (name.starts_with(k_world_import_staging_prefix)) return true;
  for (const std::string_view own : k_server_own_folders) {
    if (name == own) return true;
  }
  return false;
}

Result<std::string> read_world_level_name(const Path& folder) {
  EK_TRY_ASSIGN(const std::optional<std::string> properties,
                read_file_if_present(folder / "server.properties"));
  if (!properties) return std::string("world");
  for (const std::string_view line : split_lines(*properties)) {
    // The first '=' splits the line, so "level-name=a=b" gives "a=b", while "#level-name=a" has
    // another key and is passed over.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || trim(line.substr(0, equals)) != "level-name") continue;
    const std::string_view value = trim(line.substr(equals + 1));
    // An empty value ends the search: a later `level-name` line is not consulted and "world" is
    // used.
    if (value.empty()) break;
    if (!is_valid_utf8(value) || !safe_file_name(value, "월드 폴더") || is_server_own_folder_name(value)) {
      return fail(std::string(k_unsafe_level_name));
    }
    return std::string(value);
  }
  return std::string("world");
}

Result<> check_replaceable_world_name(std::string_view name) {
  if (!name.starts_with('.')) return {};
  return fail("'.'으로 시작하는 월드 이름(" + std::string(name) + ")은 복원하거나 가져올 수 없습니다.");
}

std::array<std::string, 3> world_folder_names(std::string_view level_name) {
  const std::string name(level_name);
  return {name, name + "_nether", name + "_the_end"};
}

WorldFolderPaths world_folder_paths(const Path& base, std::string_view level_name) {
  const auto names = world_folder_names(level_name);
  return {base / path_from_utf8(names[0]), base / path_from_utf8(names[1]), base / path_from_utf8(names[2])};
}

}  // namespace emberkeep
