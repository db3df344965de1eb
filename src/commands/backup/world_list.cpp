#include "commands/backup/world_list.h"

#include <algorithm>

#include "commands/models/utf8.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {

std::string world_dimension_label(std::string_view name) {
  if (name.find("nether") != std::string_view::npos) return "네더";
  if (name.find("end") != std::string_view::npos) return "엔드";  // "the_end" too
  return "오버월드";
}

Result<std::vector<WorldInfo>> list_worlds(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Result<std::vector<Path>> entries = list_folder(path_from_utf8(server.path));
  if (!entries) return std::vector<WorldInfo>();

  std::vector<WorldInfo> worlds;
  for (const Path& entry : *entries) {
    if (!is_folder(entry)) continue;
    const std::string name = entry.filename().string();
    if (!name.starts_with("world") && !path_or_link_exists(entry / "level.dat")) continue;
    const auto modified = modified_time(entry);
    worlds.push_back({
        .name = to_utf8_lossy(name),
        .path = to_utf8_lossy(entry.string()),
        .size_bytes = path_size_bytes(entry),
        .dimension = world_dimension_label(name),
        .modified_at = modified ? std::optional(format_rfc3339(*modified)) : std::nullopt,
    });
  }
  std::ranges::sort(worlds,
                    [](const WorldInfo& left, const WorldInfo& right) { return left.name < right.name; });
  return worlds;
}

}  // namespace emberkeep
