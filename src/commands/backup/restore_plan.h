#pragma once

#include <string>
#include <vector>

#include "commands/backup/backup_kinds.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The kind of a backup by its folder in `backups`: jars, mods, plugins, worlds, full, pre-restore ("full"),
/// else "jar" for a file ending in ".jar". Fails with "백업 종류를 판별할 수 없습니다.".
[[nodiscard]] Result<BackupKind> detect_backup_kind(const Path& backup);

/// One step of a restore, on one top-level item of the server folder.
struct RestoreStep {
  enum class Action { ReplaceFile, ReplaceFolder, Remove, Fail };
  Action action;
  /// The item's name in the server folder.
  std::string item;
  /// What replaces it.
  Path source;
  /// The error of a step that cannot be carried out, found only once the safety copy is made.
  std::string error;
};

struct RestorePlan {
  /// The names that the restore may change, in ascending byte order, each once.
  std::vector<std::string> items;
  /// In the order in which they run.
  std::vector<RestoreStep> steps;
};

/// What restoring `backup` (canonical, of `kind`) into `server_folder` replaces and removes. Fails, before
/// anything is changed, for an import backup without world folders or with a folder that cannot be a
/// world's, for a safety copy whose manifest cannot be read, and for an unsafe level name.
[[nodiscard]] Result<RestorePlan> plan_restore(const Path& server_folder, const Path& backup,
                                               BackupKind kind);

}  // namespace emberkeep
