#pragma once

#include <string_view>
#include <vector>

#include "commands/models/server_instance.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The folder that the user's `text` names, with "." and ".." worked out by the text alone. Fails for a
/// relative path, which would name a folder below whatever the working folder happens to be.
[[nodiscard]] Result<Path> chosen_folder_path(std::string_view text);

/// Whether the two are one folder or one lies inside the other, links followed. They need not exist.
[[nodiscard]] bool folders_overlap(const Path& first, const Path& second);

/// Fails unless a new server can have `folder` to itself: it must be new or empty, keep clear of the folders
/// of `servers`, and neither be nor contain the data root or its servers folder.
[[nodiscard]] Result<> check_chosen_folder(const Path& folder, const std::vector<ServerInstance>& servers);

}  // namespace emberkeep
