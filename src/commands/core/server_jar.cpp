/*
 * Handles the server.jar of one server: replacing it, backing it up, finding a usable backup and
 * comparing jars. Replacement goes through a temporary file beside the target, so a reader sees
 * the old jar or the complete new one. Backups go to the folder that the search for the newest
 * valid one reads, which is why both use the same subfolder name.
 */
#include "commands/core/server_jar.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "commands/core/jar_validation.h"
#include "commands/models/cores.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr char k_backup_subfolder[] = "jars";

// The order matters: a leftover of an interrupted copy is removed first, and the data is synced
// before the rename, so that after a crash the target name does not point at a half-written file.
// Both paths must be on one file system for the rename to replace the target in one step.
Result<> copy_by_way_of(const Path& source, const Path& temporary, const Path& target) {
  EK_TRY(remove_file(temporary));
  EK_TRY(copy_file_over(source, temporary));
  EK_TRY(sync_to_disk(temporary));
  return rename_path(temporary, target);
}

}  // namespace

Path server_jar_path(const ServerInstance& server) {
  return path_from_utf8(server.path) / k_server_jar;
}

Result<> copy_over_server_jar(const Path& source, const ServerInstance& server) {
  const Path temporary = path_from_utf8(server.path) / ".server.jar.emberkeep-copy";
  const auto copied = copy_by_way_of(source, temporary, server_jar_path(server));
  // Tidies up after a failed copy; the result of the removal is dropped so that the caller gets
  // the error of the copy itself.
  if (!copied) std::ignore = remove_file(temporary);
  return copied;
}

Result<std::optional<Path>> backup_server_jar(const ServerInstance& server) {
  return backup_server_file(path_from_utf8(server.path), k_server_jar, k_backup_subfolder);
}

Result<std::optional<StampedCopyOnItsWay>> begin_server_jar_backup(const ServerInstance& server) {
  return begin_server_file_backup(path_from_utf8(server.path), k_server_jar, k_backup_subfolder);
}

std::optional<Path> newest_valid_jar_backup(const ServerInstance& server) {
  const auto entries = list_folder(path_from_utf8(server.path) / "backups" / k_backup_subfolder);
  if (!entries) return std::nullopt;

  // Equal times are decided by the name without its extension, so "…-server-2" is newer than "…-server".
  std::vector<std::tuple<std::chrono::system_clock::time_point, Path, Path>> backups;
  for (const Path& entry : *entries) {
    // An entry whose time cannot be read is left out and does not end the search.
    if (const auto modified = modified_time(entry)) backups.emplace_back(*modified, entry.stem(), entry);
  }
  std::ranges::sort(backups, std::greater());
  // Validation runs from the newest backwards and stops at the first jar that passes, so a damaged
  // newest backup only makes the next older one the answer.
  for (const auto& [modified, stem, path] : backups) {
    if (validate_jar_file(path)) return path;
  }
  return std::nullopt;
}

bool has_same_content(const Path& first, const Path& second) {
  // Sizes are compared first because the full comparison holds both files in memory at once.
  const auto size = file_size_bytes(first);
  if (!size || size != file_size_bytes(second)) return false;
  const auto first_bytes = read_file(first);
  const auto second_bytes = read_file(second);
  return first_bytes && second_bytes && *first_bytes == *second_bytes;
}

CoreMetadata unmanaged_core_metadata(const ServerInstance& server) {
  return {.core = server.core,
          .display_name = core_display_name(server.core),
          .minecraft_version = server.minecraft_version,
          .install_mode = install_mode_for_core(server.core),
          .jar_name = k_server_jar,
          .managed_by_emberkeep = false,
          .auto_update = false,
          .backup_before_update = true,
          .last_checked_at = now_rfc3339()};
}

}  // namespace emberkeep
