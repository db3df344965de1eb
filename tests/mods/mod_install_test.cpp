/*
 * Runs install_mods against Modrinth answers served by ServiceFixture and a server folder in a
 * Sandbox, then compares the folder, the lock and the logged requests. The projects list is the
 * source of those answers: a test edits it, calls serve_modrinth to publish the change and may
 * then override single routes. Runs in one sandbox share a cache, so a later run asks for less.
 * Once the snapshot is taken, a failure comes back behind k_rolled_back with the old state
 * restored; refusals made earlier carry no such prefix. The last tests call snapshot and restore
 * directly.
 */
#include <gmock/gmock.h>

#include <functional>

#include "commands/core/core_replacement.h"
#include "commands/models/server_change.h"
#include "commands/mods/installed_mods.h"
#include "commands/mods/mod_installer.h"
#include "commands/mods/mods_transaction.h"
#include "commands/server/start_server.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/jars/zip_builder.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"
#include "platform/digest.h"

namespace emberkeep::test {
namespace {

using testing::AllOf, testing::ElementsAre, testing::HasSubstr, testing::IsEmpty, testing::StartsWith;

// The cause follows this text directly, so the fault test cuts off exactly this length before
// matching the rest.
constexpr char k_rolled_back[] = "추천 모드 설치에 실패해 설치 전 mods 상태로 자동 원복했습니다: ";

// Returns a reference into the list, so edits reach what serve_modrinth publishes next. An unknown
// id throws, so that a mistyped one cannot leave a test running on unchanged data.
ModrinthVersion& version_in(std::vector<ModrinthProject>& projects, const std::string& id) {
  for (ModrinthProject& project : projects) {
    for (ModrinthVersion& version : project.versions) {
      if (version.id == id) return version;
    }
  }
  throw std::invalid_argument("no version " + id);
}

ModrinthProject& project_in(std::vector<ModrinthProject>& projects, const std::string& id) {
  // The id must be in the list, as the result of the search is used without a check.
  return *std::ranges::find(projects, id, &ModrinthProject::id);
}

/// Every file below `folder` with its content.
std::map<std::string, std::string> contents_below(const Sandbox& sandbox, const Path& folder) {
  // Keys are relative to the folder, so two maps taken at different times compare by file name and
  // content in one step.
  std::map<std::string, std::string> contents;
  for (const std::string& file : sandbox.files_in(folder)) contents[file] = sandbox.read(folder / file);
  return contents;
}

/// A Fabric 1.19.4 server and Modrinth with the default projects.
class ModInstall : public testing::Test {
 protected:
  // Default member initializers run before this body, so projects is already filled although it is
  // declared further down.
  ModInstall() { services.serve_modrinth(projects); }

  Result<std::vector<ModInfo>> install() { return install_mods(app.state(), server.id); }

  std::vector<std::string> cache_files() { return sandbox.files_in(".emberkeep-cache/modrinth"); }

  Sandbox sandbox;
  RecordingApp app;
  ServiceFixture services;
  std::vector<ModrinthProject> projects = default_modrinth_projects();
  ServerInstance server = sandbox.add_server("alpha", "fabric", "1.19.4");
  Path folder = server.path;
};

// Entries stand in install order: the five recommended mods with required false, then the
// dependencies with required true. The version joins the version number and the version id with a
// plus, as in 1.0 and jade-v1. The comparison is on text, so key order and indentation count too.
constexpr char k_golden_lock[] = R"({
  "loader": "fabric",
  "minecraftVersion": "1.19.4",
  "mods": [
    {
      "fileName": "fabric-api-1.0.jar",
      "name": "fabric-api 1.0",
      "projectId": "P7dR8mSH",
      "required": false,
      "side": "client_and_server",
      "version": "1.0+fapi-v1"
    },
    {
      "fileName": "Jade-1.0.jar",
      "name": "Jade 1.0",
      "projectId": "nvQzSEkH",
      "required": false,
      "side": "server_only",
      "version": "1.0+jade-v1"
    },
    {
      "fileName": "lithium-1.0.jar",
      "name": "lithium 1.0",
      "projectId": "gvQqBUqZ",
      "required": false,
      "side": "server_only",
      "version": "1.0+lithium-v1"
    },
    {
      "fileName": "ferritecore-1.0.jar",
      "name": "ferritecore 1.0",
      "projectId": "uXXizFIs",
      "required": false,
      "side": "server_only",
      "version": "1.0+ferrite-v1"
    },
    {
      "fileName": "spark-1.0.jar",
      "name": "spark 1.0",
      "projectId": "l6YH9Als",
      "required": false,
      "side": "unknown",
      "version": "1.0+spark-v1"
    },
    {
      "fileName": "cloth-config-1.0.jar",
      "name": "cloth-config 1.0",
      "projectId": "9s6osm5g",
      "required": true,
      "side": "server_only",
      "version": "1.0+cloth-v1"
    },
    {
      "fileName": "architectury-1.0.jar",
      "name": "architectury 1.0",
      "projectId": "lhGA9TYQ",
      "required": true,
      "side": "server_only",
      "version": "1.0+arch-v1"
    },
    {
      "fileName": "fabric-language-kotlin-1.0.jar",
      "name": "fabric-language-kotlin 1.0",
      "projectId": "Ha28R6CL",
      "required": true,
      "side": "server_only",
      "version": "1.0+kotlin-v1"
    }
  ]
})";

TEST_F(ModInstall, TakesTheFiveFirstThenTheirDependenciesOnceEach) {
  sandbox.write(folder / "mods/own.jar", "mine");
  // This has the file name that the install will write, so it must be replaced, while own.jar
  // matches no installed mod and must survive.
  sandbox.write(folder / "mods/spark-1.0.jar", "an older spark");
  const auto installed = must(install());

  EXPECT_EQ(sandbox.read(folder / "modpack-lock.json"), k_golden_lock);
  EXPECT_EQ(must(list_installed_mods(server.id)), installed);
  EXPECT_EQ(sandbox.read(folder / "mods/spark-1.0.jar"), small_jar("spark"));
  EXPECT_EQ(sandbox.read(folder / "mods/own.jar"), "mine");
  EXPECT_EQ(sandbox.read(folder / "mods/architectury-1.0.jar"), small_jar("architectury"))
      << "the version that was asked for, not the newest";
  // Eight jars from the lock and own.jar make nine; spark replaces its older file and adds none.
  EXPECT_THAT(sandbox.files_in(folder / "mods"), testing::SizeIs(9)) << "no temporary file is left";
  // Eight version lists and eight projects. Five lists are keyed by slug and three by the project
  // id of a dependency, fabric-api among them, so it has two lists but a single lock entry.
  // Architectury has no list because it is asked for by version id. Cache names are in lower case
  // even where the id is not.
  EXPECT_THAT(
      cache_files(),
      testing::UnorderedElementsAre(
          "fabric-api-1.19.4-fabric.json", "jade-1.19.4-fabric.json", "lithium-1.19.4-fabric.json",
          "ferrite-core-1.19.4-fabric.json", "spark-1.19.4-fabric.json", "p7dr8msh-1.19.4-fabric.json",
          "9s6osm5g-1.19.4-fabric.json", "ha28r6cl-1.19.4-fabric.json", "project-p7dr8msh.json",
          "project-nvqzsekh.json", "project-gvqqbuqz.json", "project-uxxizfis.json", "project-l6yh9als.json",
          "project-9s6osm5g.json", "project-lhga9tyq.json", "project-ha28r6cl.json"));
  const auto versions = services.requested_targets();
  // The query values are JSON arrays in percent encoding: ["fabric"] and ["1.19.4"].
  EXPECT_THAT(
      versions,
      testing::Contains(
          "/v2/project/fabric-api/version?loaders=%5B%22fabric%22%5D&game_versions=%5B%221.19.4%22%5D"));
  EXPECT_EQ(services.request_count("/v2/version/arch-v1"), 1u);

  // The snapshot holds what was there before.
  const auto snapshots = sandbox.files_in(folder / "backups/mods");
  EXPECT_THAT(snapshots, testing::Each(testing::MatchesRegex("mods-[0-9]+-install-transaction/mods/.*")));
  // The snapshot has own.jar and the older spark; there was no lock file to copy.
  EXPECT_THAT(snapshots, testing::SizeIs(2));
}

TEST_F(ModInstall, ASecondRunWithinSixHoursAsksOnlyForVersionsByIdAndFiles) {
  must(install());
  // Requests from here on belong to the second run. The cache lies beside the servers, so beta
  // profits from what alpha fetched.
  const size_t before = services.requests().size();
  sandbox.add_server("beta", "fabric", "1.19.4");
  must(install_mods(app.state(), "beta"));

  const auto targets = services.requested_targets();
  // Without a new request the loop below would check nothing and still pass.
  ASSERT_GT(targets.size(), before);
  for (size_t index = before; index < targets.size(); ++index) {
    // Version lists and projects have to come from the cache; versions asked for by id and the
    // jars are fetched anew.
    EXPECT_THAT(targets[index], testing::AnyOf(StartsWith("/v2/version/"), StartsWith("/data/")));
  }
  EXPECT_EQ(sandbox.read("servers/beta/modpack-lock.json"), k_golden_lock);
}

TEST_F(ModInstall, WithoutASha512TheSha1DecidesAndWithoutAnyHashTheFileIsTaken) {
  ModrinthVersion& jade = version_in(projects, "jade-v1");
  jade.sha512 = "";
  jade.sha1 = hex_digest(DigestAlgorithm::Sha1, jade.jar);
  // Puts the hex digits a to f in capitals, for example 97 to 65, and leaves 0 to 9 alone. The
  // hash must match regardless of letter case.
  std::ranges::transform(*jade.sha1, jade.sha1->begin(), [](char c) { return c >= 'a' ? c - 32 : c; });
  version_in(projects, "lithium-v1").sha512 = "";
  version_in(projects, "lithium-v1").sha1 = "";
  // The constructor has already published the unedited list, so the changed hashes need a second
  // call.
  services.serve_modrinth(projects);
  must(install());
  // Hashes are not part of the lock, so the expected text stays the same.
  EXPECT_EQ(sandbox.read(folder / "modpack-lock.json"), k_golden_lock);
  EXPECT_EQ(sandbox.read(folder / "mods/Jade-1.0.jar"), small_jar("Jade"));
  EXPECT_EQ(sandbox.read(folder / "mods/lithium-1.0.jar"), small_jar("lithium"));
}

TEST_F(ModInstall, AnOldOrFutureCacheFileIsAskedForAgain) {
  must(install());
  const Path cached = sandbox.path(".emberkeep-cache/modrinth/project-nvqzsekh.json");
  // Six hours is the limit itself and already too old. Subtracting minus one hour dates the file
  // one hour ahead, which must not keep it valid.
  for (const auto age : {std::chrono::hours(6), -std::chrono::hours(1)}) {
    // The text is not JSON, so a run that used this file could not succeed.
    sandbox.write(cached, "stale");
    std::filesystem::last_write_time(cached, std::filesystem::file_time_type::clock::now() - age);
    // Counted anew in each round because earlier installs have asked for the same address.
    const size_t asked = services.request_count("/v2/project/nvQzSEkH");
    must(install());
    EXPECT_EQ(services.request_count("/v2/project/nvQzSEkH"), asked + 1);
    // The fresh answer also replaces the stale file in the cache.
    EXPECT_THAT(sandbox.read(cached), StartsWith(R"({"id":"nvQzSEkH")"));
  }
}

TEST_F(ModInstall, PicksTheFirstFabricVersionAndTranslatesTheServerSide) {
  const Json versions =
      parse_json(R"([{"id": "q", "loaders": ["quilt"]}, {"id": "f", "loaders": ["quilt", "fabric"]},
                                       {"id": "g", "loaders": ["fabric"]}])")
          .value();
  // q offers quilt alone. f and g both fit, so the earlier one wins, even though fabric is second
  // among its loaders.
  EXPECT_EQ(must(pick_fabric_version(versions, "X")).at("id"), "f");
  // Loader names are compared exactly, so Fabric with a capital does not count.
  EXPECT_EQ(error_of(pick_fabric_version(Json::array({{{"loaders", {"Fabric"}}}}), "X")),
            "X의 서버용 Fabric 파일을 찾지 못했습니다.");
  // An answer that is no array gives the same message as an array without a match.
  EXPECT_EQ(error_of(pick_fabric_version(Json::object(), "X")), "X의 서버용 Fabric 파일을 찾지 못했습니다.");

  // A value without a translation passes through as it is, as x shows.
  const std::pair<const char*, const char*> sides[] = {
      {"required", "server_only"}, {"optional", "client_and_server"}, {"unknown", "unknown"}, {"x", "x"}};
  for (const auto& [modrinth, ours] : sides) EXPECT_EQ(mod_side_from_server_side(modrinth), ours);
}

/// One way in which Modrinth or its answers fail.
struct Fault {
  std::string name;
  // Both hooks do nothing by default, so a fault sets just the one it needs.
  std::function<void(std::vector<ModrinthProject>&)> change_projects = [](auto&) {};
  // Runs after serve_modrinth, so a route set here replaces the one made from the projects.
  std::function<void(ServiceFixture&, std::vector<ModrinthProject>&)> change_routes = [](auto&, auto&) {};
  // Matched against the error without its rollback prefix; a plain string here demands the exact
  // text.
  testing::Matcher<std::string> cause;
  std::string game_version = "1.19.4";
};

std::vector<Fault> faults() {
  // The route hooks capture this by copy because they are called after faults() has returned.
  const std::string jade_file = "/data/nvQzSEkH/versions/jade-v1/Jade-1.0.jar";
  const std::string refused = "요청 주소에 쓸 수 없는 값입니다: ";
  return {
      {.name = "wrong hash",
       .change_projects =
           [](auto& projects) { version_in(projects, "jade-v1").sha512 = std::string(128, '0'); },
       .cause = "Jade SHA-512 검증에 실패해 파일을 설치하지 않았습니다."},
      {.name = "other bytes, no sha512, their sha1 wrong",
       .change_projects = [](auto& projects) { version_in(projects, "jade-v1").sha512 = ""; },
       .change_routes = [=](ServiceFixture& services,
                            auto&) { services.route(jade_file, {.body = small_jar("other")}); },
       .cause = "Jade SHA-1 검증에 실패해 파일을 설치하지 않았습니다."},
      {.name = "a second file of one name in another letter case",
       .change_projects =
           [](auto& projects) { version_in(projects, "lithium-v1").file_name = "JADE-1.0.jar"; },
       .cause = "Lithium 파일 이름이 다른 모드와 같아 설치하지 않았습니다."},
      {.name = "a dependency's file of one name",
       .change_projects =
           [](auto& projects) { version_in(projects, "kotlin-v1").file_name = "spark-1.0.jar"; },
       .cause = "Ha28R6CL 파일 이름이 다른 모드와 같아 설치하지 않았습니다."},
      {.name = "cut body",
       .change_routes =
           [=](ServiceFixture& services, auto&) {
             const std::string jar = small_jar("Jade");
             // Announces 100 bytes more than the body has, so the transfer ends before the
             // promised length is reached.
             services.route(jade_file, {.body = jar, .announced_length = jar.size() + 100});
           },
       .cause = StartsWith("error reading response body: ")},
      {.name = "announced oversize",
       .change_routes =
           [=](ServiceFixture& services, auto&) {
             // The body is a single byte, so the refusal can come only from the announced length,
             // one byte above the limit.
             services.route(jade_file, {.body = "x", .announced_length = MAX_MOD_FILE_BYTES + 1});
           },
       .cause = "Jade 파일이 허용 크기(256MB)를 초과합니다."},
      {.name = "streamed oversize",
       .change_routes =
           [=](ServiceFixture& services, auto&) {
             // 257 pieces of 1 MiB exceed the 256 MiB limit by one piece. Chunked transfer
             // announces no length, so the size has to be counted while reading.
             services.route(jade_file, {.body = std::string(1 << 20, 'x'), .repeat = 257, .chunked = true});
           },
       .cause = "Jade 파일이 허용 크기(256MB)를 초과합니다."},
      {.name = "client-only dependency",
       .change_projects =
           [](auto& projects) { project_in(projects, "9s6osm5g").server_side = "unsupported"; },
       .cause = "9s6osm5g은(는) 서버에서 지원하지 않는 클라이언트 전용 모드라 설치하지 않았습니다."},
      {.name = "version list 404",
       .change_routes = [](ServiceFixture& services,
                           auto&) { services.route("/v2/project/lithium/version", {.status = 404}); },
       .cause = AllOf(StartsWith("Modrinth API 요청에 실패했습니다: "), HasSubstr("404"))},
      {.name = "project 404",
       .change_routes = [](ServiceFixture& services,
                           auto&) { services.route("/v2/project/gvQqBUqZ", {.status = 404}); },
       .cause = AllOf(StartsWith("Modrinth 프로젝트 요청에 실패했습니다: "), HasSubstr("404"))},
      {.name = "version 404",
       .change_routes = [](ServiceFixture& services,
                           auto&) { services.route("/v2/version/arch-v1", {.status = 404}); },
       .cause = AllOf(StartsWith("Modrinth 의존성 요청에 실패했습니다: "), HasSubstr("404"))},
      {.name = "not JSON",
       .change_routes =
           [](ServiceFixture& services, auto&) {
             services.route("/v2/project/nvQzSEkH",
                            {.body = "<html>busy</html>", .content_type = "text/html"});
           },
       .cause = HasSubstr("line 1")},
      {.name = "http file address",
       .change_projects =
           [](auto& projects) { version_in(projects, "jade-v1").url = "http://127.0.0.1:9/Jade.jar"; },
       .cause = "Jade 다운로드에 실패했습니다: https:// 주소가 아닙니다: http://127.0.0.1:9/Jade.jar"},
      {.name = "project id ../x",
       .change_projects =
           [](auto& projects) {
             // The id would become part of a request path, where ../ could lead to another
             // address. It must be refused by its value, and the message quotes it.
             version_in(projects, "jade-v1").dependencies.push_back({.project_id = "../x"});
           },
       .cause = "Modrinth API 요청에 실패했습니다: " + refused + R"("../x")"},
      {.name = "version id a?b",
       .change_projects =
           [](auto& projects) {
             // A question mark would start the query part of the address. A dependency with just a
             // version id takes the version route, hence the different words before the refusal.
             version_in(projects, "jade-v1").dependencies.push_back({.version_id = "a?b"});
           },
       .cause = "Modrinth 의존성 요청에 실패했습니다: " + refused + R"("a?b")"},
      {.name = "game version with /",
       .cause = "Modrinth API 요청에 실패했습니다: " + refused + R"("1.19/../x")",
       .game_version = "1.19/../x"},
  };
}

TEST(ModInstallFaults, EveryFailureLeavesModsAndTheLockAsTheyWere) {
  for (const Fault& fault : faults()) {
    // Without mods the rollback has to remove what the install created; with mods it has to bring
    // back what was there.
    for (const bool had_mods : {false, true}) {
      SCOPED_TRACE(fault.name + (had_mods ? " with mods" : " without mods"));
      // Each combination gets its own sandbox and services, so no cached answer from an earlier
      // round can hide the fault.
      const Sandbox sandbox;
      const RecordingApp app;
      ServiceFixture services;
      std::vector<ModrinthProject> projects = default_modrinth_projects();
      // The order matters: project edits must come before publishing, and route overrides after
      // it, or publishing would not show the first and could replace the second.
      fault.change_projects(projects);
      services.serve_modrinth(projects);
      fault.change_routes(services, projects);
      const ServerInstance server = sandbox.add_server("alpha", "fabric", fault.game_version);
      const Path folder = server.path;
      if (had_mods) {
        // Shares its name with a jar of the install, so the check on content shows whether the old
        // bytes are back. The nested file below covers subfolders.
        sandbox.write(folder / "mods/fabric-api-1.0.jar", "an older api");
        sandbox.write(folder / "mods/config/own.toml", "mine");
        sandbox.write(folder / "modpack-lock.json", R"({"mods": []})");
      }
      const auto before = contents_below(sandbox, folder / "mods");

      const auto answer = install_mods(app.state(), server.id);
      // Stops here on success, because error() may be read only from a failed result.
      ASSERT_FALSE(answer);
      EXPECT_THAT(answer.error(), StartsWith(k_rolled_back));
      EXPECT_THAT(answer.error().substr(std::string_view(k_rolled_back).size()), fault.cause);
      EXPECT_EQ(contents_below(sandbox, folder / "mods"), before);
      // Two empty maps would not tell an absent folder from an empty one, so its existence is
      // checked separately.
      EXPECT_EQ(path_exists(folder / "mods"), had_mods);
      const auto lock = read_file_if_present(folder / "modpack-lock.json");
      // With no lock beforehand, none may remain; otherwise its text must be the same to the byte.
      EXPECT_EQ(must(lock), had_mods ? std::optional<std::string>(R"({"mods": []})") : std::nullopt);
    }
  }
}

TEST_F(ModInstall, AnAnswerThatIsNotJsonIsNotCachedAndAskedForAgain) {
  // Overrides the project route that the constructor published; the body will not parse as JSON.
  services.route("/v2/project/nvQzSEkH", {.body = "<html>busy</html>"});
  EXPECT_FALSE(install());
  EXPECT_FALSE(sandbox.exists(".emberkeep-cache/modrinth/project-nvqzsekh.json"));
  // Publishing again puts the proper answer back in place of the override.
  services.serve_modrinth(projects);
  must(install());
  // One request from the failed run and one from the second. Had the bad answer been cached, the
  // second would not have asked.
  EXPECT_EQ(services.request_count("/v2/project/nvQzSEkH"), 2u);
}

TEST_F(ModInstall, RefusesOtherCoresAndRunningServersWithoutASnapshot) {
  sandbox.add_server("paper", "paper");
  // The loader name has to be fabric in lower case; Fabric is refused like any other core.
  sandbox.add_server("capital", "Fabric");
  for (const char* id : {"paper", "capital"}) {
    EXPECT_EQ(error_of(install_mods(app.state(), id)),
              "Fabric 서버에서만 기본 추천 모드 자동 설치를 지원합니다.");
  }
  app.state().running_servers.lock()->try_emplace(server.id);
  EXPECT_EQ(error_of(install()), "서버 실행 중에는 mods 폴더를 교체할 수 없습니다.");
  app.state().running_servers.lock()->clear();
  EXPECT_EQ(error_of(install_mods(app.state(), "nobody")), "서버를 찾을 수 없습니다.");
  EXPECT_FALSE(sandbox.exists("servers/paper/backups"));
  EXPECT_FALSE(sandbox.exists("servers/capital/backups"));
  // All refusals come before the snapshot and the first request, so neither a backup folder nor a
  // logged request may exist.
  EXPECT_FALSE(path_exists(folder / "backups"));
  EXPECT_THAT(services.requests(), IsEmpty());
}

TEST_F(ModInstall, WhileItRunsTheServerIsNeitherStartedNorChangedOtherwise) {
  std::vector<std::string> answers;
  // The handler runs while the install waits for this jar and therefore still holds its claim on
  // the server. The calls made inside must be refused at once: if they waited for the claim, the
  // reply would never be sent and the install would not end.
  services.route_to("/data/P7dR8mSH/versions/fapi-v1/fabric-api-1.0.jar", [&](const LoggedRequest&) {
    answers = {error_of(install()), error_of(start_server(app.handle(), server.id)),
               error_of(download_core(app.handle(), server.id)),
               error_of(remove_mod(app.state(), server.id, "fabric-api-1.0.jar"))};
    return Reply{.body = small_jar("fabric-api")};
  });
  must(install());
  // A second install, a start, a core download and a mod removal all meet the same mark and get
  // the same refusal.
  EXPECT_THAT(answers, testing::Each(std::string(k_server_busy)));
  // The claim is given up when the install returns, so the server can be used again.
  EXPECT_THAT(app.state().busy_server_ids.lock()->size(), 0u);
}

TEST_F(ModInstall, ASnapshotNeverSharesItsFolder) {
  sandbox.write(folder / "mods/a.jar", "a");
  const ModsSnapshot first = must(snapshot_mods(folder));
  // Changes the source between two snapshots taken in quick succession; the first must keep the
  // old content, a, in a folder of its own.
  sandbox.write(folder / "mods/a.jar", "b");
  const ModsSnapshot second = must(snapshot_mods(folder));
  EXPECT_NE(first.folder, second.folder);
  EXPECT_EQ(sandbox.read(first.folder / "mods/a.jar"), "a");
  // These flags record what existed at the time, so that a restore can tell an absent item from an
  // empty one.
  EXPECT_TRUE(first.had_mods);
  EXPECT_FALSE(first.had_lock);
}

TEST_F(ModInstall, ARestoreRemovesALinkedModsFolderButNotWhatItLeadsTo) {
  // Taken before mods exists, so restoring means removing whatever has appeared under that name
  // since.
  const ModsSnapshot snapshot = must(snapshot_mods(folder));
  sandbox.write("elsewhere/keep.jar", "keep");
  std::filesystem::create_directory_symlink(sandbox.path("elsewhere"), folder / "mods");
  // The returned text is the complete error message for the caller: the rollback prefix and the
  // cause passed in.
  EXPECT_EQ(restore_mods_snapshot(folder, snapshot, "cause"), std::string(k_rolled_back) + "cause");
  EXPECT_FALSE(is_link(folder / "mods"));
  EXPECT_FALSE(path_exists(folder / "mods"));
  // Deleting through the link would have emptied the folder it points to; just the link itself may
  // go.
  EXPECT_EQ(sandbox.read("elsewhere/keep.jar"), "keep");
}

}  // namespace
}  // namespace emberkeep::test
