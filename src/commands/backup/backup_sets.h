#pragma once

#include <string>
#include <vector>

#include "commands/models/app_state.h"
#include "commands/models/list_items.h"
#include "platform/result.h"

namespace emberkeep {

inline constexpr std::string_view k_running_backup_refusal =
    "서버 실행 중에는 백업을 생성하거나 복원할 수 없습니다.";

/// Copies the part of the server's folder that `kind` names into a new folder backups/<kind folder>/
/// <kind>-<stamp> ("_2"... when that name is taken) and describes it. "world" copies the contents of the
/// level-name world; "full" the five settings and jar files, `mods`, `plugins` and the three world folders
/// under their names, each when present. The copy is written under a hidden name and renamed into place once
/// flushed. Unless `allow_running`, a running server is refused. A failure removes the new folder and nothing else; a failed copy answers "백업을 만들지
/// 못했습니다: " and the cause.
[[nodiscard]] Result<BackupInfo> create_backup(AppState& state, const std::string& server_id,
                                               const std::string& kind, bool allow_running);

/// The command: `create_backup` of a server that must not run, marked as changing until the copy ends.
[[nodiscard]] Result<BackupInfo> create_backup_command(AppState& state, const std::string& server_id,
                                                       const std::string& kind);

/// Every entry of every folder of the server's `backups` folder but hidden ones (a name that begins with "."), by
/// `id` in descending byte order; empty
/// when there is nothing named `backups`. Fails when it or one of its folders cannot be read.
[[nodiscard]] Result<std::vector<BackupInfo>> list_backups(const std::string& server_id);

}  // namespace emberkeep
