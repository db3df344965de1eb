/*
 * Tells whether a managed core has a different build from the latest one its download service
 * offers. The answer starts from the server's stored core metadata, and cores that are unmanaged
 * or have no service leave early with a message. For the others the stored build and the fetched
 * one are compared as texts.
 */
#include "commands/core/update_check.h"

#include "commands/core/build_text.h"
#include "commands/core/fabric_builds.h"
#include "commands/core/jar_source.h"
#include "commands/core/managed_core_metadata.h"
#include "commands/core/paper_builds.h"
#include "commands/core/purpur_builds.h"
#include "commands/http/client.h"
#include "commands/storage/registry.h"

namespace emberkeep {
namespace {

/// For a core that has a download service.
Result<std::string> fetch_latest_build(const std::string& core, const std::string& version) {
  EK_TRY_ASSIGN(auto client, build_http_client());
  const JarSource source = jar_source_of(core);
  if (source == JarSource::PaperService) {
    EK_TRY_ASSIGN(const auto latest, fetch_latest_stable_paper_build(client, core, version));
    return std::to_string(latest.build);
  }
  if (source == JarSource::PurpurService) {
    EK_TRY_ASSIGN(const auto latest, fetch_latest_purpur_build(client, version));
    return latest.build;
  }
  // Fabric is what remains after the two cases above, so a core without a download service must
  // not get here; the caller checks that with `has_download_service`.
  EK_TRY_ASSIGN(const auto loader, fetch_stable_fabric_loader(client, version));
  if (!loader) return fail("안정 Fabric Loader 버전을 찾지 못했습니다.");
  return *loader;
}

}  // namespace

Result<CoreUpdateCheck> check_core_update(const std::string& server_id) {
  EK_TRY_ASSIGN(const auto server, find_server(server_id));
  EK_TRY_ASSIGN(const auto found, read_managed_core_metadata(server));

  CoreUpdateCheck check;
  // Missing metadata is an ordinary answer here, not a failure.
  if (!found || !found->managed_by_emberkeep || !has_download_service(found->core)) {
    if (found && !found->build.is_null()) check.current = to_compact_json(found->build);
    check.message = "이 코어는 Emberkeep 자동 업데이트 대상이 아닙니다.";
    return check;
  }
  const CoreMetadata& metadata = *found;

  // Paper's build number is turned into text when fetched, so the stored build has to become text
  // as well before the two can be compared.
  if (!metadata.build.is_null()) check.current = build_text(metadata.build);
  EK_TRY_ASSIGN(check.latest, fetch_latest_build(metadata.core, metadata.minecraft_version));
  // The test is for inequality, not order: a stored build newer than the service's also counts as
  // an update, and so does a core.json without a build.
  check.available = check.current != check.latest;
  check.message = check.available ? "새 빌드가 있습니다: " + *check.latest : "최신 빌드입니다.";
  return check;
}

}  // namespace emberkeep
