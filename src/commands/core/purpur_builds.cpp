/*
 * Asks the Purpur service which build is the latest for a version, and makes the download address
 * of a given build. The service's choice is taken as it comes, with no filter for stable builds.
 */
#include "commands/core/purpur_builds.h"

#include "commands/core/build_text.h"
#include "commands/http/requests.h"
#include "commands/http/service_settings.h"
#include "commands/models/json_lookup.h"
#include "commands/models/text.h"

namespace emberkeep {
namespace {

constexpr char k_label[] = "purpur";

}  // namespace

Result<PurpurBuild> fetch_latest_purpur_build(HttpClient& client, std::string_view version) {
  EK_TRY_ASSIGN(const auto url,
                service_url(k_label, service_settings().purpur_api, {"v2", "purpur", version, "latest"}));
  EK_TRY_ASSIGN(const Json latest, fetch_json(client, k_label, url));

  PurpurBuild build{.build = build_text(member(latest, "build")), .md5 = text_of(member(latest, "md5"))};
  // A blank checksum becomes none, so a caller has one case for a build without a checksum and
  // does not compare a file with blank text.
  if (build.md5 && is_blank(*build.md5)) build.md5.reset();
  return build;
}

Result<std::string> purpur_download_url(std::string_view version, std::string_view build) {
  return service_url(k_label, service_settings().purpur_api, {"v2", "purpur", version, build, "download"});
}

}  // namespace emberkeep
