/*
 * Checks how the newest stable build of a Paper-family core is chosen from the list its service
 * returns. The handwritten lists go through look_up, which flattens the chosen build or the error
 * into one string, while the fixture's own catalogue covers a build from publication to download.
 */
#include "commands/core/paper_builds.h"

#include <gmock/gmock.h>

#include "commands/http/client.h"
#include "commands/models/text.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"
#include "platform/digest.h"

namespace emberkeep::test {
namespace {

using testing::StartsWith;

// The id is pasted in unquoted, so a case can pass a number, a quoted string or a number too large
// to read. The default download has a name and an address but no checksum, which look_up shows as
// "none".
std::string entry(const std::string& id, const std::string& channel,
                  const std::string& download = R"({"name": "n", "url": "u"})") {
  return R"({"id": )" + id + R"(, "channel": ")" + channel + R"(", "downloads": {"server:default": )" +
         download + "}}";
}

class PaperBuilds : public testing::Test {
 protected:
  /// "<build> <file name> <url> <sha256>", or the error text.
  std::string look_up(std::string_view version = "1.19.4") {
    const auto build = fetch_latest_stable_paper_build(client, "folia", version);
    if (!build) return build.error();
    return std::to_string(build->build) + " " + build->file_name + " " + build->url + " " +
           build->sha256.value_or("none");
  }

  // Has to agree with the core and the default version in look_up, or the routed lists would never
  // be asked for.
  static constexpr char k_path[] = "/v3/projects/folia/versions/1.19.4/builds";
  ServiceFixture services;
  // Declared after services, because members are built in that order and the fixture must be in
  // place before the client is.
  HttpClient client = must(build_http_client());
};

TEST_F(PaperBuilds, FindsANewlyPublishedBuildWhoseDownloadHasItsChecksum) {
  services.serve_catalogue("first jar");
  EXPECT_EQ(must(fetch_latest_stable_paper_build(client, "paper", "1.19.4")).build,
            ServiceFixture::k_first_build);

  const int newer = services.publish_newer_build("second jar");
  const PaperBuild build = must(fetch_latest_stable_paper_build(client, "paper", "1.19.4"));
  EXPECT_EQ(build.build, newer);
  EXPECT_EQ(build.channel, "STABLE");
  EXPECT_EQ(build.sha256, hex_digest(DigestAlgorithm::Sha256, "second jar"));
  // Fetches the returned address, so the checksum above is shown to belong to the bytes a user
  // would get.
  EXPECT_EQ(client.get(build.url).value_or("failed"), "second jar");
}

TEST_F(PaperBuilds, ChoosesTheGreatestStableBuildAndThenInsistsOnItsDetails) {
  const char* const none =
      "folia 1.19.4에는 안정(STABLE) 빌드가 없습니다. 실험 빌드는 자동 다운로드하지 않습니다.";
  const char* const no_number = "빌드 번호를 읽지 못했습니다.";
  // Among STABLE entries the greatest id wins, 11 over 9 and 10, while BETA 12 is ignored. Of two
  // equal ids the later one is taken. 9223372036854775808 is 2^63, one more than a signed 64-bit
  // number holds, so it is unreadable, as 7.0 is. An unreadable id loses to 1 but beats -1, and
  // once chosen it is an error. A chosen build that lacks details also fails: there is no step
  // back from 2 to 1.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{entry("10", "STABLE"), entry("12", "BETA"), entry("11", "STABLE"), entry("9", "STABLE")},
       "11 n u none"},
      {{entry("5", "STABLE"),
        entry("5", "STABLE", R"({"name": "b", "url": "c", "checksums": {"sha256": "d"}})")},
       "5 b c d"},
      {{entry("-3", "STABLE", R"({"name": "n", "url": "u", "checksums": {"sha256": 1}})")}, "-3 n u none"},
      {{entry("1", "STABLE"), entry("9223372036854775808", "STABLE"), entry("7.0", "STABLE")}, "1 n u none"},
      {{}, none},
      {{entry("1", "stable"), "null"}, none},
      {{entry(R"("7")", "STABLE"), entry("-1", "STABLE")}, no_number},
      {{entry("9223372036854775808", "STABLE")}, no_number},
      {{entry("1", "STABLE"), entry("2", "STABLE", "null")}, "다운로드 파일 이름을 읽지 못했습니다."},
      {{entry("1", "STABLE", R"({"name": "n"})")}, "다운로드 주소를 읽지 못했습니다."},
  };
  for (const auto& [entries, expected] : cases) {
    const std::string body = "[" + join(entries, ",") + "]";
    services.route(k_path, {.body = body});
    EXPECT_EQ(look_up(), expected) << body;
  }
}

TEST_F(PaperBuilds, ReportsAnUnknownVersionAndAnAnswerThatIsNoList) {
  EXPECT_THAT(look_up(), StartsWith("folia 다운로드 요청에 실패했습니다. "));
  // One valid entry, but not inside an array.
  services.route(k_path, {.body = entry("1", "STABLE")});
  EXPECT_EQ(look_up(), "PaperMC 빌드 목록을 읽지 못했습니다.");
}

TEST_F(PaperBuilds, AVersionCannotSteerTheRequestElsewhere) {
  services.serve_catalogue("jar");
  // Put into the path unchecked, this would resolve to the builds of paper, which the catalogue
  // does serve. The empty request log shows that it is refused before anything is sent.
  EXPECT_THAT(look_up("../../paper/versions/1.19.4"), StartsWith("folia 다운로드 요청에 실패했습니다. "));
  EXPECT_THAT(services.requests(), testing::IsEmpty());
}

}  // namespace
}  // namespace emberkeep::test
