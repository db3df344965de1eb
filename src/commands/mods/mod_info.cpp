/*
 * Reads one ModInfo from a JSON value and prints a whole mod list as lock file text. Printing goes
 * through private record types, because EK_RECORD in ModInfo names its fields in another order
 * than the lock text needs.
 */
#include "commands/mods/mod_info.h"

#include "commands/models/json_reader.h"
#include "commands/models/json_writer.h"

namespace emberkeep {
namespace {

/// A `ModInfo` with its fields in the byte order of their keys.
struct LockedMod {
  std::string file_name;
  std::string name;
  std::string project_id;
  bool required = false;
  std::string side;
  std::string version;

  EK_RECORD(LockedMod, file_name, name, project_id, required, side, version);
};

struct ModpackLock {
  std::string loader;
  std::string minecraft_version;
  std::vector<LockedMod> mods;

  // These keys must stay sorted, as in LockedMod: a new field belongs at its alphabetical place,
  // or the text loses its fixed form.
  EK_RECORD(ModpackLock, loader, minecraft_version, mods);
};

}  // namespace

Result<ModInfo> mod_info_from_value(Json value) {
  return read_json<ModInfo>(std::move(value));
}

std::string modpack_lock_text(std::string_view minecraft_version, const std::vector<ModInfo>& mods) {
  ModpackLock lock{.loader = "fabric", .minecraft_version = std::string(minecraft_version)};
  for (const ModInfo& mod : mods) {
    lock.mods.push_back({.file_name = mod.file_name,
                         .name = mod.name,
                         .project_id = mod.project_id,
                         .required = mod.required,
                         .side = mod.side,
                         .version = mod.version});
  }
  return to_pretty_json(lock);
}

}  // namespace emberkeep
