#pragma once

#include <string>
#include <string_view>

#include "commands/models/announcement_settings.h"

namespace emberkeep {

/// Drops offsets of 0; when two or more remain, sorts them from the largest, drops repeats and keeps the 32
/// largest. A blank template becomes the default one; then the template is cleaned as below. `enabled` stays.
void normalize_announcement_settings(AnnouncementSettings& settings);

/// Every carriage return and line feed becomes a space, and only the first 512 characters remain.
[[nodiscard]] std::string sanitize_announcement_text(std::string_view text);

}  // namespace emberkeep
