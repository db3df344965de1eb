/*
 * Makes backup sets of a server and lists the existing ones. Making one resolves the kind and
 * checks its source before a folder is created, then copies into the folder that the storage
 * helper hands over. Sets lie in the server's own folder, under "backups" and a folder for each
 * kind. The listing reads that tree afresh and keeps no index, so whatever it reports is derived
 * from names and files on disk.
 */
#include "commands/backup/backup_sets.h"

#include <algorithm>
#include <array>

#include "commands/backup/backup_kinds.h"
#include "commands/backup/created_at.h"
#include "commands/backup/level_name.h"
#include "commands/models/server_change.h"
#include "commands/storage/backup_folders.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

// The single files of a full backup. Those that the server lacks are skipped, so none of them is
// required.
constexpr std::array k_full_files{"server.jar", "server.properties", "eula.txt", "runtime.json", "core.json"};

constexpr std::string_view k_not_made = "백업을 만들지 못했습니다: ";

/// What a backup of the kind copies, checked before anything is written.
struct BackupSource {
  BackupKind kind;
  /// The folder of "mods", "plugins" and "world".
  Path folder;
  /// The world names of "full".
  std::array<std::string, 3> worlds;
};

// Decides what will be copied and fails if a jar, mods, plugins or world backup has nothing to
// copy. A full backup is not checked for content here; it fails only when the world's name cannot
// be read.
Result<BackupSource> find_source(BackupKind kind, const Path& server_folder) {
  BackupSource source{.kind = kind, .folder = {}, .worlds = {}};
  std::string folder;
  switch (kind) {
    case BackupKind::Jar:
      if (!is_file(server_folder / "server.jar")) return fail("백업할 server.jar가 없습니다.");
      return source;
    case BackupKind::Full: {
      EK_TRY_ASSIGN(const std::string level_name, read_world_level_name(server_folder));
      source.worlds = world_folder_names(level_name);
      return source;
    }
    case BackupKind::Mods:
      folder = "mods";
      break;
    case BackupKind::Plugins:
      folder = "plugins";
      break;
    // The world's folder has no fixed name; it comes from the server's own settings. This kind
    // copies that one folder, whereas a full backup tries three world names.
    case BackupKind::World:
      EK_TRY_ASSIGN(folder, read_world_level_name(server_folder));
      break;
  }
  source.folder = server_folder / path_from_utf8(folder);
  if (!is_folder(source.folder)) return fail("백업할 " + folder + " 폴더가 없습니다.");
  return source;
}

Result<> copy_full(const Path& server_folder, const BackupSource& source, const Path& backup,
                   LeftOutLines& left_out) {
  for (const char* file : k_full_files) {
    if (is_file(server_folder / file)) EK_TRY(copy_file_over(server_folder / file, backup / file));
  }
  std::vector<std::string> folders = {"mods", "plugins"};
  folders.insert(folders.end(), source.worlds.begin(), source.worlds.end());
  for (const std::string& folder : folders) {
    const Path name = path_from_utf8(folder);
    // A server may have no mods, no plugins or fewer than three world folders; a missing one is
    // passed over without an error.
    if (is_folder(server_folder / name)) {
      EK_TRY(copy_dir_recursive(server_folder / name, backup / name, &left_out));
    }
  }
  return {};
}

Result<> copy_source(const Path& server_folder, const BackupSource& source, const Path& backup,
                     LeftOutLines& left_out) {
  switch (source.kind) {
    case BackupKind::Jar:
      return copy_file_over(server_folder / "server.jar", backup / "server.jar");
    case BackupKind::Full:
      return copy_full(server_folder, source, backup, left_out);
    case BackupKind::Mods:
    case BackupKind::Plugins:
    case BackupKind::World:
      // The content goes straight into the set, without a subfolder: a mod at "mods/a.jar" becomes
      // "a.jar" in the set, while a full backup keeps it as "mods/a.jar".
      return copy_dir_recursive(source.folder, backup, &left_out);
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return {};
}

// Rebuilds the description of a set from its entry on disk. What was left out during the copy is
// not recovered, so that field keeps its default.
BackupInfo describe(const Path& entry, const std::string& server_id, std::string kind) {
  const std::string id = entry.filename().string();
  return {
      .id = id,
      .server_id = server_id,
      .kind = std::move(kind),
      .path = entry.string(),
      .created_at = listed_created_at(id, entry),
      .size_bytes = path_size_bytes(entry),
  };
}

}  // namespace

// A caller that passes `allow_running` skips the check of the running table and has to keep other
// changes away from the files itself.
Result<BackupInfo> create_backup(AppState& state, const std::string& server_id, const std::string& kind,
                                 bool allow_running) {
  if (!allow_running) {
    // The lock lasts only to the end of this block, so the long copy does not hold up other users
    // of the table. A poisoned lock makes the backup fail.
    EK_TRY_ASSIGN(const auto running, state.running_servers.lock_unless_poisoned());
    if (running->contains(server_id)) return fail(std::string(k_running_backup_refusal));
  }
  const std::optional<BackupKind> backup_kind = parse_backup_kind(kind);
  if (!backup_kind) return fail("지원하지 않는 백업 종류입니다.");
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path server_folder = path_from_utf8(server.path);
  EK_TRY_ASSIGN(const BackupSource source, find_source(*backup_kind, server_folder));

  const Path kind_folder = server_folder / "backups" / backup_kind_folder(*backup_kind);
  LeftOutLines left_out;
  // The kind has passed the exact parse by now, so it can serve as the start of a file name:
  // "world" gives a name beginning "world-" inside "worlds".
  const Result<Path> backup = make_backup_folder(
      kind_folder, kind + "-" + file_timestamp(),
      [&](const Path& folder) { return copy_source(server_folder, source, folder, left_out); });
  if (!backup) return fail(std::string(k_not_made) + backup.error());
  return BackupInfo{
      .id = backup->filename().string(),
      .server_id = server_id,
      .kind = kind,
      .path = backup->string(),
      .created_at = now_rfc3339(),
      .size_bytes = path_size_bytes(*backup),
      .left_out = std::move(left_out),
  };
}

Result<BackupInfo> create_backup_command(AppState& state, const std::string& server_id,
                                         const std::string& kind) {
  // No change of the server's files, such as a restore, runs during the copy; the scheduler's backups are
  // made under the mark that its run holds.
  EK_TRY_ASSIGN(const ServerChangeClaim claim,
                claim_server_for_change(state, server_id, k_running_backup_refusal, k_making_backup));
  // The claim is a local of this function and therefore held until the copy has returned.
  return create_backup(state, server_id, kind, false);
}

Result<std::vector<BackupInfo>> list_backups(const std::string& server_id) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path backups = path_from_utf8(server.path) / "backups";
  // Anything else at that name, a file too, is a folder that cannot be read.
  if (!path_or_link_exists(backups)) return std::vector<BackupInfo>();

  std::vector<BackupInfo> listed;
  EK_TRY_ASSIGN(const std::vector<Path> folders, list_folder(backups));
  for (const Path& folder : folders) {
    // Loose files directly under "backups" are ignored; only entries one level deeper count as
    // sets.
    if (!is_folder(folder)) continue;
    const std::string kind = listed_backup_kind(folder.filename().string());
    // One folder that cannot be read fails the whole listing instead of shortening it silently.
    EK_TRY_ASSIGN(const std::vector<Path> entries, list_folder(folder));
    for (const Path& entry : entries) {
      // A hidden name is a backup being written, or one that a stopped process left half-written.
      if (!entry.filename().string().starts_with('.')) listed.push_back(describe(entry, server_id, kind));
    }
  }
  // Descending by the text of the id. Ids made here begin with their kind, so "world-" sets come
  // before "mods-" sets, and the time stamp decides only within one kind.
  std::ranges::sort(listed,
                    [](const BackupInfo& left, const BackupInfo& right) { return left.id > right.id; });
  return listed;
}

}  // namespace emberkeep
