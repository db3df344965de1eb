/*
 * Asks public services which versions exist and reduces each answer to plain version texts. JSON
 * answers are walked with lookups, while the Maven metadata is scanned with regular expressions.
 * Apart from the Mojang list, which is finished here, the results are raw: sorting, merging and
 * the limit to supported versions belong to the list builders.
 */
#include "commands/core/version_sources.h"

#include <re2/re2.h>

#include <algorithm>
#include <map>
#include <set>

#include "commands/core/version_list.h"
#include "commands/http/requests.h"
#include "commands/http/service_settings.h"
#include "commands/models/json_lookup.h"

namespace emberkeep {
namespace {

/// Adds `version` when it is a text without "-", the mark of snapshots and pre-releases.
void collect_release(const Json& version, VersionTexts& versions) {
  if (const auto text = text_of(version); text && !text->contains('-')) versions.push_back(*text);
}

/// For services that answer `{"versions": ["1.20.1", ...]}`.
Result<VersionTexts> fetch_listed_releases(HttpClient& client, std::string_view core, const std::string& url,
                                           const char* shape_error) {
  EK_TRY_ASSIGN(const Json answer, fetch_json(client, core, url));
  const Json& listed = member(answer, "versions");
  // Tells an answer of another shape, which fails, from an empty array, which succeeds with no
  // versions.
  if (!listed.is_array()) return fail(shape_error);

  VersionTexts versions;
  for (const Json& version : listed) collect_release(version, versions);
  return versions;
}

// The project key is placed between the quotes as it is, so it must contain no quote or backslash.
// The query takes one page of 100 versions and, for each, the 100 newest builds; a version whose
// stable builds are all older than those counts as having none.
std::string stable_versions_query(std::string_view project) {
  return R"(query {
          project(key: ")" +
         std::string(project) + R"(") {
            versions(first: 100) {
              edges {
                node {
                  key
                  builds(first: 100, orderBy: { direction: DESC }) {
                    edges { node { channel } }
                  }
                }
              }
            }
          }
        })";
}

bool has_stable_build(const Json& version) {
  return std::ranges::any_of(elements_of(member(version, "builds", "edges")),
                             [](const Json& edge) { return member(edge, "node", "channel") == "STABLE"; });
}

}  // namespace

Result<VersionTexts> fetch_stable_paper_versions(HttpClient& client, std::string_view core) {
  const Json request{{"query", stable_versions_query(core)}};
  EK_TRY_ASSIGN(const Json answer,
                post_for_json(client, core, service_settings().paper_api + "/graphql", request));
  // GraphQL reports errors inside an ordinary answer, so a successful request proves nothing yet.
  // Any `errors` array fails the call, even when data came along with it.
  if (const Json& errors = member(answer, "errors"); errors.is_array()) {
    return fail("PaperMC 버전 조회에 실패했습니다: " + to_compact_json(errors));
  }
  const Json& edges = member(answer, "data", "project", "versions", "edges");
  if (!edges.is_array()) return fail("PaperMC 안정 버전 목록을 읽지 못했습니다.");

  VersionTexts versions;
  for (const Json& edge : edges) {
    const Json& node = member(edge, "node");
    // No filter on "-" applies here: a stable build is the only thing that qualifies a key.
    if (const auto key = text_of(member(node, "key")); key && has_stable_build(node))
      versions.push_back(*key);
  }
  return versions;
}

Result<VersionTexts> fetch_paper_project_versions(HttpClient& client, std::string_view core) {
  EK_TRY_ASSIGN(const auto url, service_url(core, service_settings().paper_api, {"v3", "projects", core}));
  EK_TRY_ASSIGN(const Json answer, fetch_json(client, core, url));
  const Json& groups = member(answer, "versions");
  if (!groups.is_object()) return fail("PaperMC 버전 목록을 읽지 못했습니다.");

  VersionTexts versions;
  // The versions come grouped in an object whose keys are not needed. The map walks them in text
  // order, "1.10" before "1.9", so the result is not in version order.
  for (const auto& [name, group] : groups.get<std::map<std::string, Json>>()) {
    for (const Json& version : elements_of(group)) collect_release(version, versions);
  }
  return versions;
}

Result<VersionTexts> fetch_purpur_versions(HttpClient& client, std::string_view core) {
  return fetch_listed_releases(client, core, service_settings().purpur_api + "/v2/purpur",
                               "Purpur 버전 목록을 읽지 못했습니다.");
}

Result<VersionTexts> fetch_fabric_versions(HttpClient& client, std::string_view core) {
  EK_TRY_ASSIGN(const Json games,
                fetch_json(client, core, service_settings().fabric_meta + "/v2/versions/game"));
  if (!games.is_array()) return fail("Fabric 게임 버전 목록을 읽지 못했습니다.");

  VersionTexts versions;
  for (const Json& game : games) {
    // Both tests must pass: the service's own stable flag has to be true, and the text must not
    // contain "-".
    if (member(game, "stable") == true) collect_release(member(game, "version"), versions);
  }
  return versions;
}

Result<VersionTexts> fetch_mohist_versions(HttpClient& client, std::string_view core) {
  return fetch_listed_releases(client, core, service_settings().mohist_api + "/api/v2/projects/mohist",
                               "Mohist 버전 목록을 읽지 못했습니다.");
}

Result<VersionTexts> fetch_forge_versions(HttpClient& client, std::string_view core) {
  // An entry is the Minecraft version, a dash and Forge's own number:
  // "<version>1.20.1-47.2.0</version>" gives "1.20.1". An entry without a dash right after two or
  // three numbers is skipped. Latin1 makes the matcher work on single bytes, so malformed UTF-8 in
  // the answer cannot disturb it.
  static const RE2 k_entry(R"(<version>([0-9]+(?:\.[0-9]+){1,2})-[^<]+</version>)", RE2::Latin1);
  const std::string url = service_settings().forge_maven + "/net/minecraftforge/forge/maven-metadata.xml";
  EK_TRY_ASSIGN(const auto metadata, fetch_text(client, core, url));

  VersionTexts versions;
  // A view into `metadata`, which must outlive the loop. Each match moves its start past the entry
  // found, which is what ends the loop. One Minecraft version comes up once for each matching
  // Forge build, and the repeats are kept.
  re2::StringPiece rest(metadata);
  for (std::string version; RE2::FindAndConsume(&rest, k_entry, &version);) versions.push_back(version);
  return versions;
}

Result<VersionTexts> fetch_neoforge_versions(HttpClient& client, std::string_view core) {
  // Captures the first two numbers only; the rest of the entry is the part that differs between
  // builds for one Minecraft version.
  static const RE2 k_entry(R"(<version>([0-9]+\.[0-9]+)\.[^<]+</version>)", RE2::Latin1);
  const std::string url =
      service_settings().neoforge_maven + "/releases/net/neoforged/neoforge/maven-metadata.xml";
  EK_TRY_ASSIGN(const auto metadata, fetch_text(client, core, url));

  // NeoForge's numbers are Minecraft's without the leading "1.", which Minecraft itself dropped with 26.
  std::set<std::string> versions;
  re2::StringPiece rest(metadata);
  for (std::string numbers; RE2::FindAndConsume(&rest, k_entry, &numbers);) {
    const MinecraftVersionKey key = parse_minecraft_version(numbers);
    if (key.major < 20) continue;
    // "21.4.10" is captured as "21.4" and becomes "1.21.4", while "26.1.5" becomes "26.1". The set
    // merges the many builds of a version, but its order is that of text: "1.21.10" comes before
    // "1.21.4".
    versions.insert((key.major < 26 ? "1." : "") + std::to_string(key.major) + "." +
                    std::to_string(key.minor));
  }
  return VersionTexts(versions.begin(), versions.end());
}

Result<VersionTexts> fetch_arclight_versions(HttpClient& client, std::string_view core) {
  // "arclight-forge-1.20.1-1.0.5.jar" gives "1.20.1". The dash at the end makes sure that the
  // number is followed by another part of the name.
  static const RE2 k_file_name(R"(arclight-[a-z]+-([0-9]+(?:\.[0-9]+){1,2})-)");
  const ServiceSettings settings = service_settings();
  EK_TRY_ASSIGN(const auto url, service_url(core, settings.github_api,
                                            {"repos", settings.arclight_owner, "Arclight", "releases"}));
  EK_TRY_ASSIGN(const Json releases, fetch_json(client, core, url));

  VersionTexts versions;
  for (const Json& release : elements_of(releases)) {
    if (member(release, "prerelease") == true) continue;
    // A release can carry files for several loaders or Minecraft versions, so every asset is
    // looked at, and one version may be added more than once.
    for (const Json& asset : elements_of(member(release, "assets"))) {
      const auto name = text_of(member(asset, "name"));
      if (std::string version; name && RE2::PartialMatch(*name, k_file_name, &version))
        versions.push_back(version);
    }
  }
  return versions;
}

Result<CoreVersionList> fetch_mojang_release_versions(HttpClient& client, std::string_view source) {
  const std::string url = service_settings().mojang_meta + "/mc/game/version_manifest_v2.json";
  EK_TRY_ASSIGN(const Json manifest, fetch_json(client, "minecraft", url));
  const Json& entries = member(manifest, "versions");
  if (!entries.is_array()) return fail("Minecraft 공식 버전 목록을 읽지 못했습니다.");

  VersionTexts versions;
  for (const Json& entry : entries) {
    // The type of the entry decides here, not the look of its id.
    if (const auto id = text_of(member(entry, "id")); id && member(entry, "type") == "release")
      versions.push_back(*id);
  }
  auto list = build_version_list(std::move(versions), source, "공식 Minecraft 릴리스 목록을 표시합니다.");
  // Comes after the list is built, since it replaces the newest supported entry as `latest`. When
  // the manifest names no release, that entry stays.
  if (const auto latest = text_of(member(manifest, "latest", "release"))) list.latest = latest;
  return list;
}

}  // namespace emberkeep
