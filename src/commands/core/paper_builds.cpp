/*
 * Finds the newest stable build of a PaperMC project for one version and extracts what a download
 * needs. The fetched list goes through newest_stable_build, which picks one element, and
 * read_stable_build, which turns it into a PaperBuild or an error naming the unreadable part. When
 * the picked build is incomplete, no older one is tried.
 */
#include "commands/core/paper_builds.h"

#include "commands/http/requests.h"
#include "commands/http/service_settings.h"
#include "commands/models/json_lookup.h"

namespace emberkeep {
namespace {

constexpr char k_stable_channel[] = "STABLE";

std::optional<std::int64_t> build_number(const Json& build) {
  return integer_of(member(build, "id"));
}

/// Of equal numbers the last one wins; a number that cannot be read counts as 0. Null without a stable build.
const Json* newest_stable_build(const Json& builds) {
  const Json* newest = nullptr;
  for (const Json& build : builds) {
    if (member(build, "channel") != k_stable_channel) continue;
    // The ids 5, 7, 7 end at the third build, because >= lets a later equal one replace the
    // earlier. A build without a readable id is picked only when no stable build has an id above
    // 0.
    if (!newest || build_number(build).value_or(0) >= build_number(*newest).value_or(0)) newest = &build;
  }
  return newest;
}

Result<PaperBuild> read_stable_build(const Json& build) {
  // The fallback to 0 serves the comparison only; a build picked that way fails here.
  const auto number = build_number(build);
  if (!number) return fail("빌드 번호를 읽지 못했습니다.");
  const Json& download = member(build, "downloads", "server:default");
  const auto file_name = text_of(member(download, "name"));
  if (!file_name) return fail("다운로드 파일 이름을 읽지 못했습니다.");
  const auto url = text_of(member(download, "url"));
  if (!url) return fail("다운로드 주소를 읽지 못했습니다.");
  // The checksum alone may be absent: the build is still returned, with sha256 empty.
  return PaperBuild{.build = *number,
                    .channel = k_stable_channel,
                    .file_name = *file_name,
                    .url = *url,
                    .sha256 = text_of(member(download, "checksums", "sha256"))};
}

}  // namespace

Result<PaperBuild> fetch_latest_stable_paper_build(HttpClient& client, std::string_view project,
                                                   std::string_view version) {
  EK_TRY_ASSIGN(const auto url, service_url(project, service_settings().paper_api,
                                            {"v3", "projects", project, "versions", version, "builds"}));
  EK_TRY_ASSIGN(const Json builds, fetch_json(client, project, url));
  // An empty array passes this check and gets the message about the missing stable build instead.
  if (!builds.is_array()) return fail("PaperMC 빌드 목록을 읽지 못했습니다.");

  // Points into builds, which must stay alive and unchanged until the build has been read.
  const Json* newest = newest_stable_build(builds);
  if (!newest) {
    return fail(std::string(project) + " " + std::string(version) +
                "에는 안정(STABLE) 빌드가 없습니다. 실험 빌드는 자동 다운로드하지 않습니다.");
  }
  return read_stable_build(*newest);
}

}  // namespace emberkeep
