#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "platform/result.h"

namespace emberkeep {

/// The version of the first stable loader that the Fabric meta API lists for a Minecraft version; none when
/// it lists no stable one or gives that one no version.
[[nodiscard]] Result<std::optional<std::string>> fetch_stable_fabric_loader(HttpClient& client,
                                                                            std::string_view version);

/// The same for the installers.
[[nodiscard]] Result<std::optional<std::string>> fetch_stable_fabric_installer(HttpClient& client);

/// Fails when a text is not safe in a request path.
[[nodiscard]] Result<std::string> fabric_server_jar_url(std::string_view version, std::string_view loader,
                                                        std::string_view installer);

}  // namespace emberkeep
