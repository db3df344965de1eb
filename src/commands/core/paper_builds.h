#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "platform/result.h"

namespace emberkeep {

/// One build of the PaperMC downloads service and its server jar.
struct PaperBuild {
  std::int64_t build = 0;
  std::string channel;
  std::string file_name;
  std::string url;
  std::optional<std::string> sha256;

  bool operator==(const PaperBuild&) const = default;
};

/// The STABLE build with the greatest number of `project` (paper, folia or velocity) for `version`. Fails
/// when the service cannot be asked, has no such build or describes it incompletely.
[[nodiscard]] Result<PaperBuild> fetch_latest_stable_paper_build(HttpClient& client, std::string_view project,
                                                                 std::string_view version);

}  // namespace emberkeep
