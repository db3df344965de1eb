#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace emberkeep {

/// When a listed backup was made, as RFC 3339 local time: the stamp of an id "<kind>-<YYYYMMDD-HHMMSS>"
/// (or "import-<stamp>", either with a "_2"... suffix) read as local time; else the entry's modification
/// time; else the Unix epoch.
[[nodiscard]] std::string listed_created_at(std::string_view id, const Path& entry);

}  // namespace emberkeep
