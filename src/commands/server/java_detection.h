#pragma once

#include <vector>

#include "commands/models/list_items.h"
#include "platform/files.h"

namespace emberkeep {

/// The folders whose subfolders may be Java installations.
[[nodiscard]] std::vector<Path> default_java_search_roots();

/// Probes the `java` on the search path, the one of JAVA_HOME, those of the installations that the system's
/// registry names (Windows) and the one of each subfolder of `search_roots`, in this order. Paths that lead
/// to the same program count once, under the first installation's path; the bare `java` is left out when it
/// leads to one of them. Gives those that answer, highest major version first.
[[nodiscard]] std::vector<JavaInstall> detect_java_versions(
    const std::vector<Path>& search_roots = default_java_search_roots());

}  // namespace emberkeep
