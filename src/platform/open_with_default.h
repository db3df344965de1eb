#pragma once

#include <filesystem>
#include <string>

#include "platform/result.h"

namespace emberkeep {

/// Opens a file or folder in the user's default application, which outlives this process.
/// Fails when the path does not exist, or the desktop's opener is missing or gives up at once.
[[nodiscard]] Result<> open_path_with_default(const std::filesystem::path& path);

/// Opens a web address in the user's default browser. Fails like `open_path_with_default`, and for any
/// address that does not begin with "http://" or "https://".
[[nodiscard]] Result<> open_url_with_default(const std::string& url);

}  // namespace emberkeep
