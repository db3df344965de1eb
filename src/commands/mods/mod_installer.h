#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/json.h"
#include "commands/models/server_instance.h"
#include "commands/mods/mod_info.h"
#include "platform/result.h"

// The installer of the recommended Fabric mods and every mod they require, from Modrinth. It never undoes
// what it wrote: `install_recommended_mods_with_rollback` does.

namespace emberkeep {

struct RecommendedMod {
  const char* name;
  const char* slug;
};

/// Installed in this order, before any dependency.
inline constexpr std::array<RecommendedMod, 5> RECOMMENDED_MODS{{{"Fabric API", "fabric-api"},
                                                                 {"Jade", "jade"},
                                                                 {"Lithium", "lithium"},
                                                                 {"FerriteCore", "ferrite-core"},
                                                                 {"spark", "spark"}}};

/// No mod file is larger.
inline constexpr uint64_t MAX_MOD_FILE_BYTES = 268'435'456;

/// One entry of the work queue.
struct PendingMod {
  /// For messages, and the installed mod's name when its version has none.
  std::string name;
  /// A project id or slug.
  std::optional<std::string> project_id;
  /// When present, the version is fetched by it and `project_id` is only a fallback.
  std::optional<std::string> version_id;
  /// Added as another mod's required dependency.
  bool required = false;
};

/// The five recommended mods, by slug, not required.
[[nodiscard]] std::deque<PendingMod> initial_mod_queue();

/// The first version of `versions` (a JSON array) whose "loaders" holds "fabric".
[[nodiscard]] Result<Json> pick_fabric_version(const Json& versions, const std::string& name);

/// "required" is "server_only", "optional" is "client_and_server"; any other text stays.
[[nodiscard]] std::string mod_side_from_server_side(const std::string& server_side);

/// Puts the recommended mods and their required dependencies into the server's `mods` folder, each verified
/// before it is written, then writes `modpack-lock.json`. Gives the mods in the order in which they were
/// written, or the first failure.
[[nodiscard]] Result<std::vector<ModInfo>> install_recommended_mods(const ServerInstance& server);

}  // namespace emberkeep
