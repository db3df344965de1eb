#pragma once

#include <string_view>

#include "commands/models/results.h"
#include "platform/http_client.h"
#include "platform/result.h"

namespace emberkeep {

/// The versions that `core` offers, asked from its project's service now, or a fixed list where there is no
/// usable service. "custom" and every unknown id (ids are case-sensitive) get Minecraft's own releases.
/// Nothing is cached, and a failure has no fallback.
[[nodiscard]] Result<CoreVersionList> fetch_core_versions(std::string_view core, HttpLimits limits = {});

}  // namespace emberkeep
