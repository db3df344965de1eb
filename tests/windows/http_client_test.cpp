#include "platform/http_client.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <filesystem>

#include "fixtures/services/loopback_server.h"
#include "platform/http_address.h"
#include "windows/scratch_folder.h"

// The HTTP client on Windows: libcurl over OpenSSL against the loopback server of the test fixtures, with
// certificates checked by OpenSSL (Windows' own TLS under wine accepts certificates nobody signed, so it
// could not show this). Wine's store of trusted roots is the host's and takes no additions, so the
// system's authorities (CURLSSLOPT_NATIVE_CA) cannot be shown to count here.
namespace emberkeep {
namespace {

using test::LoopbackServer;
using test::Reply;
using test::Scheme;
using testing::HasSubstr;
using testing::StartsWith;

HttpClient client(std::optional<std::filesystem::path> extra_ca_file = std::nullopt) {
  auto made = HttpClient::create({.user_agent = "Emberkeep-test", .extra_ca_file = std::move(extra_ca_file)});
  if (!made) throw std::runtime_error(made.error());
  return *std::move(made);
}

std::string outcome(const HttpResult<std::string>& answer) {
  return answer ? *answer : "failed: " + answer.error().text;
}

TEST(WindowsHttp, GetsPostsAndDownloadsOverLoopback) {
  LoopbackServer server(Scheme::Http);
  server.route("/plain", {.body = "안녕", .content_type = "text/plain; charset=utf-8"});
  server.route_to("/echo", [](const test::LoggedRequest& request) {
    return Reply{.body = request.method + " " + request.headers.at("content-type") + " " + request.body};
  });
  server.route("/big", {.body = std::string(1000, 'x'), .repeat = 3000});
  HttpClient http = client();

  EXPECT_EQ(outcome(http.get(server.url("/plain"))), "안녕");
  EXPECT_EQ(outcome(http.post_json(server.url("/echo"), R"({"이름":"서버"})")),
            R"(POST application/json {"이름":"서버"})");
  EXPECT_THAT(outcome(http.get(server.url("/missing"))), HasSubstr("HTTP status 404"));

  std::uint64_t announced = 0;
  std::uint64_t received = 0;
  const auto downloaded = http.download(server.url("/big"), {.on_head =
                                                                 [&](std::uint64_t length) {
                                                                   announced = length;
                                                                   return Result<>();
                                                                 },
                                                             .on_chunk =
                                                                 [&](std::string_view chunk) {
                                                                   received += chunk.size();
                                                                   return Result<>();
                                                                 }});
  ASSERT_TRUE(downloaded) << downloaded.error().text;
  EXPECT_EQ(announced, 3'000'000u);
  EXPECT_EQ(received, 3'000'000u);
  EXPECT_EQ(server.requests().at(0).headers.at("user-agent"), "Emberkeep-test");
}

TEST(WindowsHttp, TrustsTheExtraAuthorityFileAndNoUnknownOne) {
  LoopbackServer server(Scheme::Https);
  server.route("/secret", {.body = "trusted"});
  // The file lies in a Hangul folder: OpenSSL is handed its name as UTF-8.
  test::ScratchFolder scratch;
  const auto authority = scratch.path() / L"\xc778\xc99d.pem";  // "인증.pem"
  std::filesystem::copy_file(server.ca_file(), authority);

  EXPECT_EQ(outcome(client(authority).get(server.url("/secret"))), "trusted");
  EXPECT_THAT(outcome(client().get(server.url("/secret"))), StartsWith("failed: request to"));
  // Another server's authority does not vouch for this one.
  LoopbackServer other(Scheme::Https);
  EXPECT_THAT(outcome(client(other.ca_file()).get(server.url("/secret"))), HasSubstr("certificate"));
  EXPECT_EQ(server.request_count("/secret"), 1u);

  const auto missing = HttpClient::create({.extra_ca_file = scratch.path() / L"none.pem"});
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error(), HasSubstr("cannot read the CA file"));
  EXPECT_THAT(missing.error(), HasSubstr("none.pem"));
}

// The authorities shipped beside the executable (ca-certificates.crt in the zip) are trusted besides the
// store, and an extra file besides them. (The file is this test's own: each test runs in a process of its
// own, which reads it once.)
TEST(WindowsHttp, TrustsTheShippedAuthoritiesAndAnExtraFileTogether) {
  LoopbackServer shipped_server(Scheme::Https);
  shipped_server.route("/a", {.body = "shipped"});
  LoopbackServer extra_server(Scheme::Https);
  extra_server.route("/b", {.body = "extra"});
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  const std::filesystem::path shipped = std::filesystem::path(self).parent_path() / k_shipped_authorities_file;
  // Other tests of this folder may be starting clients meanwhile: they find no file or a whole one.
  std::filesystem::path aside = shipped;
  aside += L".partial";
  std::filesystem::copy_file(shipped_server.ca_file(), aside, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(aside, shipped);

  EXPECT_EQ(outcome(client().get(shipped_server.url("/a"))), "shipped");
  HttpClient both = client(extra_server.ca_file());
  EXPECT_EQ(outcome(both.get(shipped_server.url("/a"))), "shipped");
  EXPECT_EQ(outcome(both.get(extra_server.url("/b"))), "extra");
  LoopbackServer unknown(Scheme::Https);
  unknown.route("/c", {.body = "unknown"});
  EXPECT_THAT(outcome(client().get(unknown.url("/c"))), StartsWith("failed: request to"));
  std::error_code ignored;  // a client of another test may still be reading it
  std::filesystem::remove(shipped, ignored);
}

TEST(WindowsHttp, TellsLoopbackAddressesFromOthers) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8080/a", true}, {"http://127.200.3.4/", true},   {"http://localhost/", true},
      {"http://[::1]:80/", true},        {"http://128.0.0.1/", false},    {"http://10.0.0.1/", false},
      {"http://127.example/", false},    {"https://example.com/", false},
  };
  for (const auto& [url, loopback] : cases) {
    const auto address = parse_http_address(url);
    ASSERT_TRUE(address) << url;
    EXPECT_EQ(address->loopback, loopback) << url;
  }
  EXPECT_FALSE(parse_http_address("ftp://127.0.0.1/"));
}

}  // namespace
}  // namespace emberkeep
