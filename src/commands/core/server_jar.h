#pragma once

#include <optional>

#include "commands/models/core_metadata.h"
#include "commands/models/server_instance.h"
#include "commands/storage/file_helpers.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The name under which a server's jar is stored, wherever it came from.
inline constexpr char k_server_jar[] = "server.jar";

[[nodiscard]] Path server_jar_path(const ServerInstance& server);

/// Makes a copy of `source` the server's server.jar in one step; a failure leaves the old jar as it was.
[[nodiscard]] Result<> copy_over_server_jar(const Path& source, const ServerInstance& server);

/// Copies server.jar into backups/jars and gives the copy's path; none when the server has no jar.
[[nodiscard]] Result<std::optional<Path>> backup_server_jar(const ServerInstance& server);

/// The first half of `backup_server_jar`: the copy taken, to be made whole by `finish_stamped_copy`.
[[nodiscard]] Result<std::optional<StampedCopyOnItsWay>> begin_server_jar_backup(
    const ServerInstance& server);

/// The most recently modified file of backups/jars that passes JAR validation.
[[nodiscard]] std::optional<Path> newest_valid_jar_backup(const ServerInstance& server);

/// Whether both files exist and hold the same bytes; false when either cannot be read.
[[nodiscard]] bool has_same_content(const Path& first, const Path& second);

/// The core.json of a core that is installed just now, has no known build and is not managed by Emberkeep.
[[nodiscard]] CoreMetadata unmanaged_core_metadata(const ServerInstance& server);

}  // namespace emberkeep
