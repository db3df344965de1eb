#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/models/json.h"
#include "commands/models/record.h"
#include "platform/result.h"

namespace emberkeep {

/// One installed mod.
struct ModInfo {
  /// The Modrinth version's name; for a jar that only lies in the folder, its name without ".jar".
  std::string name;
  /// "local" for a jar that only lies in the folder.
  std::string project_id;
  std::string version;
  /// The jar's name in the `mods` folder.
  std::string file_name;
  /// "server_only", "client_and_server", another value taken over from Modrinth, or "unknown".
  std::string side;
  /// Installed because another mod requires it.
  bool required = false;

  EK_RECORD(ModInfo, name, project_id, version, file_name, side, required);
};

/// Reads an object with all six keys, each once (others are skipped), or an array of the six values in
/// field order. Fails with the reader's text.
[[nodiscard]] Result<ModInfo> mod_info_from_value(Json value);

/// The text of `modpack-lock.json` in its fixed form: every object's members in the byte order of their keys,
/// two spaces per level, ": " after each key and no final line break.
[[nodiscard]] std::string modpack_lock_text(std::string_view minecraft_version,
                                            const std::vector<ModInfo>& mods);

inline constexpr char k_modpack_lock_file[] = "modpack-lock.json";

}  // namespace emberkeep
