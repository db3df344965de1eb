/*
 * Checks the version list offered for each server core, with loopback servers playing the public
 * download services. A test routes a reply to the path a core asks for, calls fetch_core_versions,
 * and compares a one-line summary holding the versions, the latest one or the error text. The
 * table of services ties a core id to its label, environment variable and path, and both the
 * routing helper and the test of the settings rely on it. Cores with a fixed list are missing from
 * that table because they make no request.
 */
#include "commands/core/catalogue.h"

#include <gmock/gmock.h>

#include "commands/models/text.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// What a test must know to act as one service: the label that opens its error messages, the
// environment variable holding its base address, and the path that is appended to that base.
struct Service {
  std::string label;
  std::string variable;
  std::string path;
};

// Keyed by the core id given to fetch_core_versions. The label can differ from the key: "custom"
// reports its failures as "minecraft". Entries may share a variable, as paper, folia and velocity
// do, yet velocity asks a different path from the other two.
const std::map<std::string, Service> k_services = {
    {"paper", {"paper", "EMBERKEEP_PAPER_API", "/graphql"}},
    {"folia", {"folia", "EMBERKEEP_PAPER_API", "/graphql"}},
    {"velocity", {"velocity", "EMBERKEEP_PAPER_API", "/v3/projects/velocity"}},
    {"purpur", {"purpur", "EMBERKEEP_PURPUR_API", "/v2/purpur"}},
    {"fabric", {"fabric", "EMBERKEEP_FABRIC_META", "/v2/versions/game"}},
    {"mohist", {"mohist", "EMBERKEEP_MOHIST_API", "/api/v2/projects/mohist"}},
    {"forge", {"forge", "EMBERKEEP_FORGE_MAVEN", "/net/minecraftforge/forge/maven-metadata.xml"}},
    {"neoforge",
     {"neoforge", "EMBERKEEP_NEOFORGE_MAVEN", "/releases/net/neoforged/neoforge/maven-metadata.xml"}},
    {"arclight", {"arclight", "EMBERKEEP_GITHUB_API", "/repos/fixture-owner/Arclight/releases"}},
    {"custom", {"minecraft", "EMBERKEEP_MOJANG_META", "/mc/game/version_manifest_v2.json"}},
};

// Matches the fixed opening, the cause somewhere after it and the closing parenthesis, but not the
// full text, since the details between them, such as a port, can change from run to run.
auto IsRequestFailure(const std::string& label, const std::string& cause) {
  return AllOf(
      StartsWith(label +
                 " 다운로드 요청에 실패했습니다. 인터넷 연결, Minecraft 버전, 공식 API 상태를 확인하세요. ("),
      HasSubstr(cause), EndsWith(")"));
}

/// "[<versions>] <latest>", or the error text.
std::string summary(const Result<CoreVersionList>& list) {
  // Puts success and failure into one string so that a table can hold either. An empty list reads
  // "[] none".
  return list ? "[" + join(list->versions, " ") + "] " + list->latest.value_or("none") : list.error();
}

class Catalogue : public testing::Test {
 protected:
  // The route has to be in place before the fetch. Repeated calls for one core give its path a new
  // reply each time, which lets a table run several cases in one test. The lookup throws for a
  // core that is not in the table, so fixed lists such as waterfall cannot go through here.
  std::string summary_for(const std::string& core, const Reply& reply, HttpLimits limits = {}) {
    services.route(k_services.at(core).path, reply);
    return summary(fetch_core_versions(core, limits));
  }

  ServiceFixture services;
};

TEST_F(Catalogue, ListsTheVersionsOfEveryCore) {
  services.serve_catalogue("jar");
  const char* const paper = "PaperMC Downloads Service API v3";
  const char* const paper_note = "해당 코어가 공식 API에서 제공하는 릴리스만 표시합니다.";
  // The core ids in one row must all give the same answer. The last row shows the fallback:
  // "Paper" with a capital and an empty id are not recognised, so they get the Mojang release list
  // just as "custom" does.
  const struct {
    std::vector<const char*> cores;
    const char* summary;
    const char* source;
    const char* message;
  } cases[] = {
      {{"paper"}, "[1.21.4 1.20.6 1.19.4 1.18.2] 1.21.4", paper, paper_note},
      {{"folia"}, "[1.21.4 1.19.4] 1.21.4", paper, paper_note},
      {{"velocity"},
       "[3.4.0 3.1.1] 3.4.0",
       paper,
       "프록시 코어는 Minecraft 버전이 아니라 Velocity 제품 버전을 표시합니다."},
      {{"purpur"},
       "[1.21.4 1.20.6 1.19.4 1.18.2] 1.21.4",
       "Purpur Downloads API",
       "Purpur가 제공하는 최신 릴리스를 우선 표시합니다."},
      {{"fabric"},
       "[1.21.4 1.20.6 1.19.4 1.18.2] 1.21.4",
       "Fabric Meta API",
       "Fabric Loader가 제공하는 안정 릴리스만 표시합니다."},
      {{"mohist"}, "[1.20.1 1.19.4] 1.20.1", "Mohist API", "Mohist 공식 API에서 제공하는 버전만 표시합니다."},
      {{"forge"},
       "[1.21 1.20.1 1.19.4] 1.21",
       "Forge Maven Metadata",
       "Forge installer가 실제로 제공하는 Minecraft 버전만 표시합니다."},
      {{"neoforge"},
       "[26.1 1.21.10 1.21.1 1.21.0 1.20.4] 26.1",
       "NeoForge Maven Metadata",
       "NeoForge installer가 실제로 제공하는 Minecraft 버전만 표시합니다."},
      {{"arclight"},
       "[1.20.4 1.20.1 1.19.4] 1.20.4",
       "Arclight GitHub Releases",
       "Arclight 릴리스 JAR 파일명에서 확인된 Minecraft 버전만 표시합니다."},
      {{"waterfall"},
       "[1.20.4 1.20.2 1.20.1 1.19.4 1.19.3 1.19.2 1.18.2 1.18.1 1.18] 1.20.4",
       "Waterfall 수동 관리",
       "구버전 프록시 용도로만 보수적으로 표시합니다."},
      {{"spongevanilla"},
       "[1.21.8 1.21.4 1.21.3 1.21 1.20.6 1.20.4 1.20.2 1.19.4 1.19.3 1.19.2 1.18.2] 1.21.8",
       "SpongeVanilla 확인 목록",
       "공식 다운로드/문서에서 확인된 범위만 표시합니다."},
      {{"youer"}, "[1.21.1] 1.21.1", "Youer 공식 릴리스", "Emberkeep에서 확인된 안정 릴리스만 표시합니다."},
      {{"custom", "Paper", ""},
       "[1.21.4 1.20.6 1.19.4 1.18] 1.21.4",
       "Mojang 공식 릴리스 목록",
       "공식 Minecraft 릴리스 목록을 표시합니다."},
  };
  for (const auto& row : cases) {
    for (const char* core : row.cores) {
      SCOPED_TRACE(core);
      // An error ends the case through must, and the trace above tells which core it was.
      const auto list = must(fetch_core_versions(core));
      EXPECT_EQ(summary(list), row.summary);
      EXPECT_EQ(list.source, row.source);
      EXPECT_EQ(list.message, row.message);
    }
  }
}

TEST_F(Catalogue, AsksEachServiceAtItsOwnSettingAndNamesItWhenThatFails) {
  for (const auto& [core, service] : k_services) {
    // Points the variable at a base with a path of its own, for this one iteration. Nothing is
    // routed there, so the 404 is expected, and the logged target proves that the service's path
    // was appended to "/mirror" and did not replace it.
    const ScopedVariable base(service.variable, services.url("/mirror"));
    EXPECT_THAT(summary(fetch_core_versions(core)), IsRequestFailure(service.label, "status 404"));
    EXPECT_EQ(services.requested_targets().back(), "/mirror" + service.path);
  }
  // One request for each service, so a failure led to no retry and no second address.
  EXPECT_EQ(services.requests().size(), k_services.size());
}

TEST_F(Catalogue, PostsTheExactGraphQlQuery) {
  // Each pair is a number of leading spaces and the text after them. The indentation is part of
  // the string that is sent, so a query that is only laid out differently fails. The \" in the raw
  // string is the JSON escape as it stands in the body.
  const std::pair<size_t, const char*> lines[] = {{0, "query {"},
                                                  {10, R"(project(key: \"folia\") {)"},
                                                  {12, "versions(first: 100) {"},
                                                  {14, "edges {"},
                                                  {16, "node {"},
                                                  {18, "key"},
                                                  {18, "builds(first: 100, orderBy: { direction: DESC }) {"},
                                                  {20, "edges { node { channel } }"},
                                                  {18, "}"},
                                                  {16, "}"},
                                                  {14, "}"},
                                                  {12, "}"},
                                                  {10, "}"},
                                                  {8, "}"}};
  std::vector<std::string> query;
  for (const auto& [spaces, text] : lines) query.push_back(std::string(spaces, ' ') + text);

  // The empty reply makes the fetch fail, which does not matter here: the request has been logged
  // by then.
  summary_for("folia", {});
  const LoggedRequest request = services.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  // Joins the lines with a backslash and the letter n, the JSON form of a line break, because the
  // raw body is compared and not the decoded query.
  EXPECT_EQ(request.body, R"({"query":")" + join(query, "\\n") + R"("})");
}

// Draws the line between an answer that is refused and one that is merely thinned out. A missing
// or mistyped outer container is usually an error that names the service, while a bad entry inside
// a good container is skipped, even if that leaves the list empty. Arclight is milder: an object
// in place of its array gives an empty list.
TEST_F(Catalogue, RefusesAnswersOfTheWrongShapeAndSkipsOddEntries) {
  // In the paper rows even an empty "errors" array means failure, while null counts as absent. The
  // velocity row lists family "a" before "b" although the text has them the other way round. For
  // neoforge, 25.1.1 becomes 1.25.1, and 4294967317, which is 2^32 + 21, is dropped and does not
  // wrap round to 21. For custom, the announced latest release wins even when it is not in the
  // list, and if it is no string the first listed version is used.
  const struct {
    const char* core;
    const char* body;
    const char* summary;
  } cases[] = {
      {"paper", R"({"errors": [{"message": "busy"}]})",
       R"(PaperMC 버전 조회에 실패했습니다: [{"message":"busy"}])"},
      {"paper", R"({"errors": [], "data": {"project": {"versions": {"edges": []}}}})",
       "PaperMC 버전 조회에 실패했습니다: []"},
      {"paper", R"({"errors": null, "data": {"project": null}})",
       "PaperMC 안정 버전 목록을 읽지 못했습니다."},
      {"paper", R"({"data": {"project": {"versions": {"edges": [7,
          {"node": {"key": 1.21, "builds": {"edges": [{"node": {"channel": "STABLE"}}]}}},
          {"node": {"key": "1.20", "builds": {"edges": [{"node": {"channel": "stable"}}]}}},
          {"node": {"key": "1.19", "builds": {"edges": {"a": {"node": {"channel": "STABLE"}}}}}}]}}}})",
       "[] none"},
      {"velocity", R"({"versions": ["3.4.0"]})", "PaperMC 버전 목록을 읽지 못했습니다."},
      {"velocity", R"({"versions": {"b": ["3.4", 4], "a": ["3.4.0"], "c": "3.5.0"}})", "[3.4.0 3.4] 3.4.0"},
      {"purpur", R"(["1.21.4"])", "Purpur 버전 목록을 읽지 못했습니다."},
      {"purpur", R"({"versions": [null, 1.21, "1.20"]})", "[1.20] 1.20"},
      {"fabric", "{}", "Fabric 게임 버전 목록을 읽지 못했습니다."},
      {"fabric", R"([{"version": "1.21", "stable": 1}, {"version": "1.20", "stable": "true"}, "1.19"])",
       "[] none"},
      {"mohist", R"({"versions": {}})", "Mohist 버전 목록을 읽지 못했습니다."},
      {"forge", "<html>\xff</html><version>1.20.1-\xff</version><version>1.21.1.1-5</version>",
       "[1.20.1] 1.20.1"},
      {"neoforge", "<version>25.1.1</version><version>4294967317.1.1</version><version>21.1</version>",
       "[1.25.1] 1.25.1"},
      {"arclight", R"({"a": {"assets": [{"name": "arclight-forge-1.20.1-1.jar"}]}})", "[] none"},
      {"custom", "null", "Minecraft 공식 버전 목록을 읽지 못했습니다."},
      {"custom", R"({"latest": {"release": "1.7"}, "versions": [{"id": "1.20", "type": "release"}]})",
       "[1.20] 1.7"},
      {"custom", R"({"latest": {"release": 1}, "versions": [{"id": "1.20", "type": "release"}]})",
       "[1.20] 1.20"},
  };
  // The body is printed on failure because several cases share a core id.
  for (const auto& [core, body, expected] : cases)
    EXPECT_EQ(summary_for(core, {.body = body}), expected) << body;
}

TEST_F(Catalogue, AFaultyServiceGivesOneErrorAndNoPartialList) {
  const LoopbackServer plain(Scheme::Http);
  // A complete entry that would parse to 1.20.1 by itself. A truncated transfer that was accepted
  // would therefore show up as a list and not as an error.
  const std::string forge_entry = "<version>1.20.1-47.3.0</version>";
  const struct {
    const char* core;
    Reply reply;
    testing::Matcher<std::string> error;
  } cases[] = {
      {"fabric", {.status = 503, .body = "[]"}, IsRequestFailure("fabric", "status 503")},
      {"paper", {.status = 307, .location = plain.url("/graphql")}, IsRequestFailure("paper", "not HTTPS")},
      {"purpur", {.body = "<html>maintenance</html>"}, StartsWith("error decoding response body: ")},
      {"arclight", {}, StartsWith("error decoding response body: ")},
      {"fabric", {.body = "[1, 2]", .announced_length = 3}, StartsWith("error decoding response body: ")},
      {"forge", {.body = forge_entry, .announced_length = 999}, StartsWith("error reading response body: ")},
      {"forge",
       {.body = forge_entry, .chunked = true, .close_early = true},
       StartsWith("error reading response body: ")},
  };
  // The announced length of 3 cuts "[1, 2]" down to "[1,", which no longer parses. Where the
  // announced length is too long, or the chunked body stops early, the failure belongs to reading,
  // even though a whole entry has arrived.
  for (const auto& [core, reply, error] : cases) EXPECT_THAT(summary_for(core, reply), error) << core;

  // The body is valid, so only the time limit can cause this failure. The 300 ms limit also ends
  // the wait long before the 60 second delay.
  EXPECT_THAT(summary_for("mohist", {.body = R"({"versions": []})", .delay = 60s}, {.request = 300ms}),
              IsRequestFailure("mohist", "timed out"));
}

TEST_F(Catalogue, FixedListsAskNobodyButStillNeedAClient) {
  EXPECT_TRUE(fetch_core_versions("waterfall"));
  EXPECT_THAT(services.requests(), ElementsAre());

  // A CA file that cannot be read makes building the client fail. The error shows that the client
  // is built before the fixed list is returned, even though that list needs no network.
  const ScopedVariable missing("EMBERKEEP_CA_FILE", "/no/such/ca.pem");
  EXPECT_THAT(summary(fetch_core_versions("waterfall")),
              StartsWith("cannot read the CA file /no/such/ca.pem"));
}

}  // namespace
}  // namespace emberkeep::test
