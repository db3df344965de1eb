#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include "commands/models/text.h"
#include "http/client_fixture.h"
#include "platform/file_descriptor.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Key;
using testing::Pair;
using testing::StartsWith;

/// Takes connections on loopback and never says a word.
#ifdef _WIN32
struct SilentPort {
  struct Winsock {
    Winsock() {
      WSADATA data;
      ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() { ::WSACleanup(); }
  } winsock;
  SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  std::string url;

  SilentPort() {
    sockaddr_in address{.sin_family = AF_INET};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    EXPECT_TRUE(::bind(socket, generic, size) == 0 && ::listen(socket, 1) == 0 &&
                ::getsockname(socket, generic, &size) == 0);
    url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }
  ~SilentPort() { ::closesocket(socket); }
};
#else
struct SilentPort {
  FileDescriptor socket{::socket(AF_INET, SOCK_STREAM, 0)};
  std::string url;

  SilentPort() {
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    EXPECT_TRUE(::bind(socket.get(), generic, size) == 0 && ::listen(socket.get(), 1) == 0 &&
                ::getsockname(socket.get(), generic, &size) == 0);
    url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }
};
#endif

TEST(HttpClient, SendsOnlyItsOwnHeadersAndForgetsAnEarlierPost) {
  ServiceFixture services;
  const ScopedVariable site("EMBERKEEP_SITE", "https://site.example");
  services.route("/a", {.body = "answer"});
  auto client = must(build_http_client());

  EXPECT_EQ(outcome(client.post_json(services.url("/a"), R"({"q":1})")), "answer");
  EXPECT_EQ(outcome(client.get(services.url("/a"))), "answer");

  const auto requests = services.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method + requests[0].body, R"(POST{"q":1})");
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_THAT(requests[1].headers,
              ElementsAre(Pair("accept", "*/*"), Key("host"),
                          Pair("user-agent", "Emberkeep/2.1.6 (https://site.example/)")));
}

TEST(HttpClient, WithoutOptionsSendsNoUserAgentAndUsesNoProxy) {
  LoopbackServer server(Scheme::Http), proxy(Scheme::Http);
  const ScopedVariable upper("NO_PROXY", std::nullopt), lower("no_proxy", std::nullopt);
  const ScopedVariable proxy_variable("http_proxy", proxy.url());
  server.route("/a", {.body = "direct"});

  ASSERT_EQ(outcome(must(HttpClient::create({})).get(server.url("/a"))), "direct");
  EXPECT_THAT(server.requests().at(0).headers, ElementsAre(Key("accept"), Key("host")));
}

TEST(HttpClient, TellsAFailedRequestFromABrokenBody) {
  ServiceFixture services;
  const std::pair<Reply, testing::Matcher<std::string>> cases[] = {
      {{.status = 204}, ""},
      {{.status = 300, .body = "choices"}, "choices"},
      {{.status = 302, .body = "no location"}, "no location"},
      {{.status = 400}, IsRequestFailure("status 400")},
      {{.status = 599, .body = "sorry"}, IsRequestFailure("status 599")},
      {{.body = "short", .announced_length = 6}, StartsWith("body: ")},
      {{.announced_length = 6}, StartsWith("body: ")},
      {{.body = "short", .chunked = true, .close_early = true}, StartsWith("body: ")},
  };
  for (const auto& [reply, expected] : cases) {
    services.route("/a", reply);
    EXPECT_THAT(get(services.url("/a")), expected);
  }
}

TEST(HttpClient, RefusesAnythingButAnAbsoluteHttpAddress) {
  ServiceFixture services;
  services.route("/a", {.body = "answer"});
  for (const std::string& url :
       {std::string("file:///etc/passwd"), services.url("/a").substr(8), std::string(),
        services.url("/a") + '\0' + "b", services.url("/a\r\nX: 1")}) {
    EXPECT_THAT(get(url), IsRequestFailure("not a valid HTTP address"));
  }
  EXPECT_THAT(services.requests(), IsEmpty());
}

TEST(HttpClient, StreamsTheFinalAnswerAfterAnnouncingItsLength) {
  ServiceFixture services;
  const std::string block(100'000, '\0');
  services.route("/moved", {.status = 302, .body = "not the file", .location = "/file"});
  auto client = must(build_http_client());

  for (const bool chunked : {false, true}) {
    services.route("/file", {.body = block, .repeat = 10, .chunked = chunked});
    std::vector<std::uint64_t> heads;
    std::vector<std::string> chunks;
    const HttpReceiver receiver{.on_head = [&](std::uint64_t length) -> Result<> {
                                  EXPECT_THAT(chunks, IsEmpty());
                                  heads.push_back(length);
                                  return {};
                                },
                                .on_chunk = [&](std::string_view chunk) -> Result<> {
                                  chunks.emplace_back(chunk);
                                  return {};
                                }};
    ASSERT_TRUE(client.download(services.url("/moved"), receiver));
    EXPECT_THAT(heads, ElementsAre(chunked ? 0 : 1'000'000));
    EXPECT_GT(chunks.size(), 1u);
    EXPECT_TRUE(join(chunks, "") == std::string(1'000'000, '\0'));
  }
}

TEST(HttpClient, AReceiverEndsTheTransferAndTheClientStaysUsable) {
  ServiceFixture services;
  services.route("/huge", {.body = std::string(1 << 20, 'x'), .repeat = 5 << 10});
  services.route("/a", {.body = "answer"});
  auto client = must(build_http_client());
  const auto failure_of = [&](const HttpReceiver& receiver) {
    const auto result = client.download(services.url("/huge"), receiver);
    return result ? "none" : outcome(std::unexpected(result.error()));
  };
  const auto accept = [](auto) { return Result<>(); };

  EXPECT_EQ(failure_of({[](std::uint64_t length) { return fail(std::to_string(length)); }, accept}),
            "receiver: 5368709120");
  EXPECT_EQ(failure_of({accept, [](auto) { return fail("disk full"); }}), "receiver: disk full");
  EXPECT_THROW(failure_of({accept, [](auto) -> Result<> { throw std::logic_error("bug"); }}),
               std::logic_error);
  EXPECT_EQ(outcome(client.get(services.url("/a"))), "answer");
}

TEST(HttpClient, TheRequestLimitCutsOffABodyThatIsStillArriving) {
  ServiceFixture services;
  services.route("/trickle", {.body = "x", .repeat = 1000, .pause = 50ms});
  EXPECT_THAT(get(services.url("/trickle"), {.request = 2s}), HasSubstr("timed out"));
}

TEST(HttpClient, TheConnectLimitCoversTheHandshake) {
  ServiceFixture services;
  const SilentPort silent;
  // Without the connect limit this would outlast the test's own time limit.
  EXPECT_THAT(get(silent.url, {.connect = 200ms, .request = 1h}), IsRequestFailure("timed out"));
}

TEST(HttpClient, TrustsOnlyKnownAuthoritiesAndTheCertifiedHost) {
  ServiceFixture services;
  LoopbackServer stranger(Scheme::Https);

  EXPECT_THAT(get(stranger.url()), IsRequestFailure("certificate"));
  EXPECT_THAT(get("https://localhost:" + std::to_string(services.port())), IsRequestFailure("certificate"));
  const ScopedVariable no_extra_authority("EMBERKEEP_CA_FILE", "");
  EXPECT_THAT(get(services.url()), IsRequestFailure("certificate"));

  EXPECT_THAT(stranger.requests(), IsEmpty());
  EXPECT_THAT(services.requests(), IsEmpty());
}

TEST(HttpClient, HonoursProxyVariablesInEitherCase) {
  ServiceFixture secure;
  LoopbackServer plain(Scheme::Http), proxy(Scheme::Http);
  secure.route("/a", {.body = "direct"});
  plain.route("/a", {.body = "direct"});
  proxy.route(plain.url("/a"), {.body = "proxied"});
  std::list<ScopedVariable> cleared;
  for (const char* name : {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"}) {
    cleared.emplace_back(name, std::nullopt);
    cleared.emplace_back(to_ascii_lower(name), std::nullopt);
  }

  const auto tunnel_refused = IsRequestFailure("CONNECT");
  const struct {
    std::string variable;
    std::string exception_variable;
    std::string plain;
    testing::Matcher<std::string> secure;
  } cases[] = {
      {"HTTP_PROXY", "", "proxied", "direct"},       {"http_proxy", "", "proxied", "direct"},
      {"HTTPS_PROXY", "", "direct", tunnel_refused}, {"https_proxy", "", "direct", tunnel_refused},
      {"ALL_PROXY", "", "proxied", tunnel_refused},  {"all_proxy", "", "proxied", tunnel_refused},
      {"ALL_PROXY", "NO_PROXY", "direct", "direct"}, {"ALL_PROXY", "no_proxy", "direct", "direct"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.variable + " " + row.exception_variable);
    std::list<ScopedVariable> variables;
    variables.emplace_back(row.variable, proxy.url());
    if (!row.exception_variable.empty())
      variables.emplace_back(row.exception_variable, "a.example,127.0.0.1");
    EXPECT_EQ(get(plain.url("/a")), row.plain);
    EXPECT_THAT(get(secure.url("/a")), row.secure);
  }
}

TEST(HttpClient, NeverShowsThePasswordOfAnUnusableProxy) {
  ServiceFixture services;
  const ScopedVariable exceptions("NO_PROXY", "a.example");
  const ScopedVariable proxy("HTTPS_PROXY", "http://user:hunter2@127.0.0.1:no-port");
  EXPECT_THAT(get(services.url()),
              testing::AllOf(IsRequestFailure("proxy"), testing::Not(HasSubstr("hunter2"))));
}

}  // namespace
}  // namespace emberkeep::test
