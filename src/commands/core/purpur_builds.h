#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "platform/result.h"

namespace emberkeep {

struct PurpurBuild {
  /// `build_text` of what the service names the build.
  std::string build;
  /// None when the service publishes no checksum or a blank one.
  std::optional<std::string> md5;
};

/// The latest build of the Purpur API for a Minecraft version.
[[nodiscard]] Result<PurpurBuild> fetch_latest_purpur_build(HttpClient& client, std::string_view version);

/// Fails when a text is not safe in a request path.
[[nodiscard]] Result<std::string> purpur_download_url(std::string_view version, std::string_view build);

}  // namespace emberkeep
