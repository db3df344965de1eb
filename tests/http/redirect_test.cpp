/*
 * Exercises how the HTTP client follows redirects, mostly against loopback servers whose routes
 * give prepared replies. The first four tests send real requests through ServiceFixture and judge
 * the body, the failure text or the servers' own request logs. The last test calls redirect_target
 * directly, so addresses that no loopback server could have are checked without a network.
 */
#include "http/client_fixture.h"
#include "platform/http_address.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;

TEST(Redirects, TenInARowAreFollowedButNotEleven) {
  ServiceFixture services;
  services.route("/0", {.body = "arrived"});
  // Route /N points to N-1 by a relative location, so /10 reaches /0 after ten redirects and /11
  // would need eleven.
  for (int hop = 1; hop <= 11; ++hop) {
    services.route("/" + std::to_string(hop), {.status = 302, .location = std::to_string(hop - 1)});
  }
  EXPECT_EQ(get(services.url("/10")), "arrived");
  EXPECT_THAT(get(services.url("/11")), IsRequestFailure("too many redirects"));
}

TEST(Redirects, ShareOneRequestLimit) {
  ServiceFixture services;
  services.route("/loop", {.status = 302, .location = "/loop", .delay = 200ms});
  EXPECT_THAT(get(services.url("/loop"), {.request = 700ms}), IsRequestFailure("timed out"));
  // The 700 ms cover the whole chain. At 200 ms per answer, requests go out at about 0, 200, 400
  // and 600 ms, so a fifth does not fit.
  EXPECT_LE(services.requests().size(), 4u);
}

TEST(Redirects, APostIsRepeatedOnlyWhereTheStatusAsksForIt) {
  ServiceFixture services;
  services.route_to(
      "/echo", [](const LoggedRequest& request) { return Reply{.body = request.method + request.body}; });
  // The echo joins method and body, so "GET" also proves that the body was dropped and "POST{}"
  // that it was sent again.
  const std::pair<int, const char*> cases[] = {
      {301, "GET"}, {302, "GET"}, {303, "GET"}, {307, "POST{}"}, {308, "POST{}"}};
  for (const auto& [status, expected] : cases) {
    services.route("/old", {.status = status, .location = "/echo"});
    EXPECT_EQ(outcome(must(build_http_client()).post_json(services.url("/old"), "{}")), expected) << status;
  }
}

TEST(Redirects, AnotherHttpsServerIsAskedButAPlainOneNever) {
  ServiceFixture services;
  LoopbackServer plain(Scheme::Http);
  services.route("/a", {.body = "secure"});
  services.route("/down", {.status = 302, .location = plain.url("/a")});
  plain.route("/up", {.status = 302, .location = services.url("/a")});

  EXPECT_THAT(get(services.url("/down")), IsRequestFailure("not HTTPS"));
  // The refusal has to come before the plain server is contacted, not after it has answered.
  EXPECT_THAT(plain.requests(), testing::IsEmpty());
  EXPECT_EQ(get(plain.url("/up")), "secure");
}

TEST(Redirects, PlainHttpIsAllowedOnlyWithinLoopback) {
  const struct {
    const char* from;
    const char* location;
    const char* target;
  } cases[] = {
      {"https://a.example/x/y", "//b.example/z?k=1", "https://b.example/z?k=1"},
      {"https://a.example/x/y", "../서버 1.jar", "https://a.example/%ec%84%9c%eb%b2%84%201.jar"},
      {"https://a.example/", "HTTP://a.example/", "refused"},
      {"https://a.example/", "file:///etc/passwd", "refused"},
      {"https://a.example/", "ftp://a.example/", "refused"},
      {"http://a.example/", "/same-host", "refused"},
      {"http://a.example/", "http://127.0.0.1/", "refused"},
      {"http://127.0.0.1:81/", "/same-host", "http://127.0.0.1:81/same-host"},
      {"http://localhost/", "http://[::1]:82/", "http://[::1]:82/"},
      {"http://127.0.0.1/", "http://127.0.0.1.example/", "refused"},
      {"http://127.0.0.1/", "http://127.0.0.1@a.example/", "refused"},
  };
  for (const auto& [from, location, expected] : cases) {
    const auto target = redirect_target(parse_http_address(from).value(), location);
    EXPECT_EQ(target ? target->url : "refused", expected) << from << " to " << location;
  }
}

}  // namespace
}  // namespace emberkeep::test
