#pragma once

#include "platform/http_client.h"
#include "platform/result.h"

namespace emberkeep {

/// A new client for one operation against the public services: Emberkeep's user agent, the proxies of the
/// environment and, besides the system's authorities, those in the file that EMBERKEEP_CA_FILE names.
[[nodiscard]] Result<HttpClient> build_http_client(HttpLimits limits = {});

}  // namespace emberkeep
