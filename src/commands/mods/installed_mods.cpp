/*
 * Lists and removes a server's mods, which are known from two places: the lock file and the jars
 * in the mods folder. A listing prefers the lock file and falls back to the folder. A removal
 * holds the server's change mark while it copies the folder, deletes the jar and drops the
 * matching lock entries, in that order.
 */
#include "commands/mods/installed_mods.h"

#include <algorithm>
#include <tuple>

#include "commands/core/jar_validation.h"
#include "commands/models/json_lookup.h"
#include "commands/models/json_writer.h"
#include "commands/models/server_change.h"
#include "commands/models/utf8.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/backup_folders.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// None when the lock file has no list of mods.
Result<std::optional<std::vector<ModInfo>>> read_locked_mods(const Path& lock_file) {
  EK_TRY_ASSIGN(const std::string text, read_file(lock_file));
  EK_TRY_ASSIGN(const Json lock, parse_json_for_reading(text));
  const Json& listed = member(lock, "mods");
  // This is the case that sends the caller to the folder. An empty array is still a list, so it
  // yields no mods and no fallback.
  if (!listed.is_array()) return std::nullopt;
  std::vector<ModInfo> mods;
  for (const Json& element : listed) {
    // One entry that cannot be read fails the whole listing.
    EK_TRY_ASSIGN(ModInfo mod, mod_info_from_value(element));
    mods.push_back(std::move(mod));
  }
  return mods;
}

Result<std::vector<ModInfo>> jars_in_folder(const Path& mods_folder) {
  // A server without a mods folder has no mods; that is not an error.
  if (!path_exists(mods_folder)) return std::vector<ModInfo>{};
  EK_TRY_ASSIGN(const std::vector<Path> entries, list_folder(mods_folder));
  std::vector<ModInfo> mods;
  for (const Path& entry : entries) {
    // The comparison is exact, so a file ending in ".JAR" is not listed.
    if (entry.extension() != ".jar") continue;
    const std::string file_name = to_utf8_lossy(entry.filename().string());
    mods.push_back({.name = jar_display_name(file_name),
                    .project_id = "local",
                    .version = "unknown",
                    .file_name = file_name,
                    .side = "unknown",
                    .required = false});
  }
  return mods;
}

/// Rewrites the lock file without the entries of `file_name`. A lock that cannot be read, or that does not
/// name the file, stays as it is.
void forget_locked_file(const Path& lock_file, const std::string& file_name) {
  const auto text = read_file(lock_file);
  if (!text) return;
  auto lock = parse_json(*text);
  // The object check must come before the lookup by key, which throws on other values such as a
  // number or an array. A lookup that adds a missing "mods" changes only the copy in memory, as
  // the function then returns without writing.
  if (!lock || !lock->is_object() || !(*lock)["mods"].is_array()) return;
  Json& mods = (*lock)["mods"];
  const auto names_the_file = [&](const Json& mod) {
    // An entry that cannot be read never matches, so it survives the rewrite.
    const auto read = mod_info_from_value(mod);
    return read && read->file_name == file_name;
  };
  if (std::ranges::none_of(mods, names_the_file)) return;
  std::erase_if(mods.get_ref<Json::array_t&>(), names_the_file);
  std::ignore = write_file_atomic(lock_file, to_pretty_json(*lock));
}

}  // namespace

Result<std::vector<ModInfo>> list_installed_mods(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path folder = path_from_utf8(server.path);
  if (path_exists(folder / k_modpack_lock_file)) {
    EK_TRY_ASSIGN(auto locked, read_locked_mods(folder / k_modpack_lock_file));
    // Only a lock file without a list falls through to the folder; one that cannot be read or
    // parsed has already failed the call.
    if (locked) return *std::move(locked);
  }
  return jars_in_folder(folder / "mods");
}

Result<bool> remove_mod(AppState& state, const std::string& server_id, const std::string& file_name) {
  // The claim has to stay a named local: it holds the mark until the function returns, on failures
  // as well.
  EK_TRY_ASSIGN(const auto claim,
                claim_server_for_change(state, server_id, "서버 실행 중에는 모드를 삭제할 수 없습니다.",
                                        k_changing_mods));
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  // The name is checked before it becomes part of a path, and a refusal comes before anything is
  // copied or deleted.
  EK_TRY_ASSIGN(const std::string name, require_jar_file_name(file_name));
  const Path folder = path_from_utf8(server.path);
  const Path mods = folder / "mods";
  if (path_exists(mods)) {
    // The whole folder is copied first, and a failure here ends the removal with the jar still in
    // place.
    EK_TRY(make_backup_folder(folder / "backups" / "mods", file_timestamp(),
                              [&](const Path& copy) { return copy_dir_recursive(mods, copy); }));
  }
  // A jar that is already gone is no failure: its lock entries are still dropped and the result is
  // true.
  if (path_exists(mods / path_from_utf8(name))) EK_TRY(remove_file(mods / path_from_utf8(name)));
  forget_locked_file(folder / k_modpack_lock_file, name);
  return true;
}

}  // namespace emberkeep
