/*
 * Looks up versions and projects over HTTP and turns the answers into JSON. The version list and
 * the project record go through fetch_cached, which prefers a recent file on disk; a single
 * version always goes to the network. Ids are checked before a URL or cache name is built from
 * them, and each kind of look-up has its own sentence to put before the text of a failed request.
 */
#include "commands/mods/modrinth_api.h"

#include <chrono>

#include "commands/http/client.h"
#include "commands/http/requests.h"
#include "commands/http/service_settings.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/data_root.h"
#include "commands/storage/names.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr char k_project_failure[] = "Modrinth 프로젝트 요청에 실패했습니다";
constexpr char k_versions_failure[] = "Modrinth API 요청에 실패했습니다";
constexpr char k_version_failure[] = "Modrinth 의존성 요청에 실패했습니다";

/// `check_path_segment` with the request's sentence before its text.
Result<> check_segment(std::string_view segment, std::string_view failure) {
  if (const auto checked = check_path_segment(segment); !checked) {
    return fail(std::string(failure) + ": " + checked.error());
  }
  return {};
}

// A file whose time cannot be read, or lies in the future after the clock was set back, counts as
// stale and is fetched again. The age is cut to whole seconds: 21,599.9 seconds count as 21,599
// and are still fresh, 21,600 are not.
bool is_fresh(const Path& file) {
  const auto modified = modified_time(file);
  if (!modified) return false;
  const auto age = std::chrono::system_clock::now() - *modified;
  return age >= std::chrono::seconds(0) &&
         std::chrono::duration_cast<std::chrono::seconds>(age).count() <= k_modrinth_cache_seconds;
}

Result<Path> cache_folder() {
  EK_TRY_ASSIGN(const Path root, data_root());
  Path folder = root / ".emberkeep-cache" / "modrinth";
  EK_TRY(create_folders(folder));
  return folder;
}

}  // namespace

std::string modrinth_failure(const std::string& text, const HttpFailure& failure) {
  return failure.stage == HttpFailure::Stage::Request ? text + ": " + failure.text : failure.text;
}

Result<ModrinthApi> ModrinthApi::open() {
  EK_TRY_ASSIGN(HttpClient client, build_http_client());
  return ModrinthApi(std::move(client), service_settings().modrinth_api);
}

Result<Json> ModrinthApi::version(const std::string& version_id) {
  EK_TRY(check_segment(version_id, k_version_failure));
  auto body = client_.get(base_ + "/v2/version/" + version_id);
  if (!body) return fail(modrinth_failure(k_version_failure, body.error()));
  return parse_json(*body);
}

Result<Json> ModrinthApi::fabric_versions(const std::string& project_id, const std::string& game_version) {
  EK_TRY(check_segment(project_id, k_versions_failure));
  EK_TRY(check_segment(game_version, k_versions_failure));
  // Both filters are JSON arrays in percent encoding: for game version 1.21 the second reads
  // game_versions=["1.21"] once decoded.
  const std::string url = base_ + "/v2/project/" + project_id +
                          "/version?loaders=%5B%22fabric%22%5D&game_versions=%5B%22" + game_version +
                          "%22%5D";
  return fetch_cached(slugify(project_id) + "-" + game_version + "-fabric.json", url, k_versions_failure);
}

Result<Json> ModrinthApi::project(const std::string& project_id) {
  EK_TRY(check_segment(project_id, k_project_failure));
  return fetch_cached("project-" + slugify(project_id) + ".json", base_ + "/v2/project/" + project_id,
                      k_project_failure);
}

Result<Json> ModrinthApi::fetch_cached(const std::string& cache_name, const std::string& url,
                                       const std::string& failure) {
  EK_TRY_ASSIGN(const Path folder, cache_folder());
  const Path file = folder / path_from_utf8(cache_name);
  if (is_fresh(file)) {
    EK_TRY_ASSIGN(const std::string cached, read_file(file));
    return parse_json(cached);
  }
  auto body = client_.get(url);
  if (!body) return fail(modrinth_failure(failure, body.error()));
  // Only JSON is kept, so that one bad answer does not fail every run until it is old.
  EK_TRY_ASSIGN(Json answer, parse_json(*body));
  // The body is stored as it was received, not printed again from the parsed value. A failed write
  // fails the look-up, although the answer is already at hand.
  EK_TRY(write_file_atomic(file, *body));
  return answer;
}

}  // namespace emberkeep
