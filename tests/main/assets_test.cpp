/*
 * Requests the web page's files over HTTP from an app inside the test process and compares the
 * answers with the build folder on disk. The fixture swaps the real application context into
 * otherwise plain registrations, starts the app with them and points a client at its address.
 */
#include <gmock/gmock.h>
#include <httplib.h>

#include <filesystem>
#include <map>

#include "fixtures/bridge/in_process_app.h"
#include "fixtures/support/results.h"
#include "main/application_context.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

class Assets : public testing::Test {
 protected:
  static Registrations with_real_context() {
    Registrations registrations = plain_registrations();
    registrations.context = must(build_application_context());
    return registrations;
  }

  httplib::Response get(const std::string& path, const httplib::Headers& headers = {}) {
    return client.http().Get(path, headers).value();
  }

  // Members are built in the order of declaration, so the app has to stay above the client that
  // takes its address.
  InProcessApp app{with_real_context()};
  BridgeClient client{app.address()};
};

TEST_F(Assets, EveryBuiltFileIsServedByteForByteWithItsContentType) {
  const std::map<Path, std::string> types{{".html", "text/html"},
                                          {".js", "text/javascript"},
                                          {".css", "text/css"},
                                          {".png", "image/png"},
                                          {".svg", "image/svg+xml"}};
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(EMBERKEEP_WEB_DIST)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string path = "/" + entry.path().lexically_relative(EMBERKEEP_WEB_DIST).string();
    SCOPED_TRACE(path);
    const std::string bytes = must(read_file(entry.path()));

    // The client unpacks what it receives, so the comparison with the bytes on disk also holds for
    // the answer coded as br.
    client.http().set_decompress(true);
    // A quality of 0 refuses a coding outright, so only the last header gets br. Gzip alone yields
    // the file uncompressed.
    for (const auto& [accepted, coding] :
         {std::pair{"gzip", ""}, {"gzip, br;q=0", ""}, {"gzip, deflate, br", "br"}}) {
      const auto response = get(path, {{"Accept-Encoding", accepted}});
      EXPECT_EQ(response.get_header_value("Content-Encoding"), coding);
      // A file type that is not in the map makes at() throw, so a new extension in the build has
      // to be added above.
      EXPECT_THAT(response.get_header_value("Content-Type"),
                  testing::StartsWith(types.at(entry.path().extension())));
      EXPECT_TRUE(response.body == bytes);
    }
  }
  // Without a lower bound an empty build folder would pass, since the loop would check nothing.
  EXPECT_GE(files, 4u);
  EXPECT_EQ(must(build_application_context()).assets.size(), files);
}

TEST_F(Assets, TheRootIsThePageUnderItsSecurityPolicyAndNothingElseExists) {
  const auto page = get("/");
  EXPECT_EQ(page.body, get("/index.html").body);
  EXPECT_THAT(page.get_header_value("Content-Security-Policy"),
              HasSubstr("default-src 'self'; connect-src 'self';"));
  EXPECT_THAT(page.get_header_value("Content-Security-Policy"), HasSubstr("frame-ancestors 'none'"));

  for (const char* path :
       {"/servers", "/assets", "/assets/../index.html", "/../../etc/passwd", "/ipc/list_servers"}) {
    EXPECT_EQ(get(path).status, 404) << path;
  }
  // The client may report a failure or a shortened answer, but never more bytes than the page has.
  const auto beyond_the_end = client.http().Get("/", {{"Range", "bytes=0-99999"}});
  EXPECT_TRUE(!beyond_the_end || beyond_the_end->body.size() <= page.body.size());
}

}  // namespace
}  // namespace emberkeep::test
