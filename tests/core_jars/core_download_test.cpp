/*
 * Checks that downloading a core replaces a server's jar completely or not at all. Each test
 * starts with a valid old jar in the folder, serves a reply over loopback HTTPS, and then looks at
 * the jar, the folder's file list and the progress events. Refusals cover the address, the size,
 * the checksum, the jar structure and a transfer that ends early.
 */
#include "commands/core/core_download.h"

#include <algorithm>
#include <functional>

#include "commands/http/client.h"
#include "commands/models/events.h"
#include "commands/models/json_reader.h"
#include "core_jars/core_jars_fixture.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

constexpr char k_temporary[] = ".server.jar.emberkeep-download";
constexpr char k_too_large[] = "paper 다운로드 파일이 허용 크기(512MB)를 초과합니다.";

class CoreDownloadTest : public CoreJarsTest {
 protected:
  // Runs after the members below are initialised, so folder is already set when the old jar is
  // written.
  CoreDownloadTest() { sandbox.write(folder / "server.jar", first_jar); }

  // Builds a new client for each download and returns the Result unopened, since many cases expect
  // an error.
  Result<> download_from(const std::string& url, const std::optional<ExpectedChecksum>& expected = {}) {
    auto client = must(build_http_client());
    return download_core_jar(app.handle(), client, server, {url, "paper", expected});
  }

  Result<> download(const Reply& reply, const std::optional<ExpectedChecksum>& expected = {}) {
    services.route("/jar", reply);
    return download_from(services.url("/jar"), expected);
  }

  std::vector<int> progress() {
    std::vector<int> percents;
    for (const std::string& payload : app.payloads("download-progress")) {
      percents.push_back(must(read_json_text<DownloadProgress>(payload)).progress);
    }
    return percents;
  }

  // Must stay above folder, which is initialised from its path.
  const ServerInstance server = sandbox.add_server();
  const Path folder = server.path;
};

TEST_F(CoreDownloadTest, ReplacesTheJarReportsProgressAndClearsLeftovers) {
  // Leaves behind what two kinds of interruption would. The file list further down proves that a
  // successful download removes both.
  sandbox.write(folder / k_temporary, "from an interrupted download");
  sandbox.write(folder / "server.emberkeep-previous", "from an interrupted swap");
  const std::string jar = small_jar(std::string(1 << 20, 'x'));
  std::string sha256 = hex_digest(DigestAlgorithm::Sha256, jar);
  // Checksums may be published in capitals, so the comparison must ignore the case of the digits.
  for (char& digit : sha256) digit = std::toupper(digit);

  must(download({.body = jar}, ExpectedChecksum{DigestAlgorithm::Sha256, sha256}));

  EXPECT_TRUE(jar_of(server) == jar);
  EXPECT_THAT(sandbox.files_in(folder), ElementsAre("server.jar"));
  EXPECT_EQ(app.payloads("download-progress").at(0), R"({"serverId":"alpha","label":"paper","progress":0})");
  const std::vector<int> percents = progress();
  ASSERT_GT(percents.size(), 3u);
  // Each percent once, rising: a chunk is far less than a percent of the jar.
  EXPECT_EQ(std::ranges::adjacent_find(percents, std::greater_equal<>()), percents.end());
  // 100 comes last, after 99, and the refusal test shows that it is not sent when the jar is
  // turned down.
  EXPECT_THAT(std::vector(percents.end() - 2, percents.end()), ElementsAre(99, 100));
}

TEST_F(CoreDownloadTest, AcceptsTheRightDigestOfEitherAlgorithm) {
  for (const DigestAlgorithm algorithm : {DigestAlgorithm::Md5, DigestAlgorithm::Sha256}) {
    // A different jar for each algorithm, so the second round cannot pass on the file left by the
    // first.
    const std::string jar = small_jar(algorithm == DigestAlgorithm::Md5 ? "md5" : "sha256");
    must(download({.body = jar}, ExpectedChecksum{algorithm, hex_digest(algorithm, jar)}));
    EXPECT_TRUE(jar_of(server) == jar);
  }
}

TEST_F(CoreDownloadTest, ReportsOnlyStartAndEndWithoutAnAnnouncedLength) {
  // Without a total there is nothing to work out a percentage from.
  must(download({.body = second_jar, .chunked = true}));
  EXPECT_THAT(progress(), ElementsAre(0, 100));
}

TEST_F(CoreDownloadTest, SpeaksOnlyHttps) {
  LoopbackServer plain(Scheme::Http);
  plain.route("/jar", {.body = second_jar});
  // The second address replaces the five letters "https" with capitals. It is refused as well, so
  // the check takes the scheme literally.
  for (const std::string& url : {plain.url("/jar"), "HTTPS" + services.url("/jar").substr(5)}) {
    EXPECT_EQ(error_of(download_from(url)),
              "paper 코어는 HTTPS가 아닌 주소에서 자동 다운로드할 수 없습니다.");
  }
  EXPECT_THAT(progress(), IsEmpty());
  // The first address is HTTPS, so the refusal has to come while following the redirect, before
  // the plain server is contacted.
  EXPECT_THAT(error_of(download({.status = 302, .location = plain.url("/jar")})),
              StartsWith("paper 다운로드 요청에 실패했습니다."));
  EXPECT_THAT(plain.requests(), IsEmpty());
}

TEST_F(CoreDownloadTest, ARefusedDownloadLeavesOnlyTheOldJar) {
  // The right digest for "<html>" and the wrong one for second_jar. One value therefore reaches
  // both the checksum error and the later structure error.
  const ExpectedChecksum page_sha256{DigestAlgorithm::Sha256, hex_digest(DigestAlgorithm::Sha256, "<html>")};
  // The trailing space must not be trimmed away into a match.
  const ExpectedChecksum padded_md5{DigestAlgorithm::Md5, hex_digest(DigestAlgorithm::Md5, second_jar) + " "};
  const struct {
    Reply reply;
    std::optional<ExpectedChecksum> expected;
    const char* error;
  } cases[] = {
      {{.status = 404}, {}, "paper 다운로드 요청에 실패했습니다."},
      {{.body = second_jar},
       page_sha256,
       "paper 다운로드의 공식 SHA-256 체크섬 검증에 실패했습니다. 파일을 적용하지 않았습니다."},
      {{.body = second_jar}, padded_md5, "paper 다운로드의 공식 MD5 체크섬 검증에 실패했습니다."},
      {{.body = "<html>"},
       page_sha256,
       "paper 다운로드의 공식 체크섬과 JAR 전체 구조 검증에 실패했습니다: JAR ZIP"},
      {{.body = ""},
       {},
       "paper 다운로드의 공식 체크섬이 제공되지 않아 HTTPS 다운로드 후 JAR 전체 구조 검증에 실패했습니다: "},
      {{.body = second_jar, .announced_length = MAX_CORE_DOWNLOAD_BYTES + 1}, {}, k_too_large},
      {{.body = std::string(1 << 20, 'x'), .repeat = 513, .chunked = true}, {}, k_too_large},
  };
  // The size limit is tested twice: by an announced length one byte over it, and by 513 chunks of
  // 1 MiB with no announced length, where the received bytes have to be counted.
  for (const auto& [reply, expected, error] : cases) {
    EXPECT_THAT(error_of(download(reply, expected)), StartsWith(error));
    EXPECT_THAT(sandbox.files_in(folder), ElementsAre("server.jar")) << error;
    EXPECT_EQ(jar_of(server), first_jar) << error;
  }
  EXPECT_THAT(progress(), testing::Not(testing::Contains(100)));
}

TEST_F(CoreDownloadTest, ADownloadCutShortIsNotInstalledEvenWhenItIsAValidJar) {
  // Announces exactly the maximum, which is still allowed, so the error must come from the missing
  // bytes and not from the size check.
  for (const Reply& reply : {Reply{.body = second_jar, .announced_length = MAX_CORE_DOWNLOAD_BYTES},
                             Reply{.body = second_jar, .chunked = true, .close_early = true}}) {
    const auto result = download(reply);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error(), k_too_large);
    EXPECT_EQ(jar_of(server), first_jar);
  }
}

}  // namespace
}  // namespace emberkeep::test
