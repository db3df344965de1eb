/*
 * Checks how service addresses are built: service_url joins a base and path segments or refuses
 * them, while service_settings and project_site take their bases from environment variables.
 */
#include "commands/http/requests.h"

#include <gmock/gmock.h>

#include "commands/http/service_settings.h"
#include "fixtures/support/results.h"
#include "fixtures/support/scoped_variable.h"

namespace emberkeep::test {
namespace {

using namespace std::string_view_literals;

TEST(ServiceUrl, TakesOnlySegmentsThatCannotChangeTheHostOrPath) {
  EXPECT_EQ(must(service_url("fabric", "https://a.example", {"v2", "0.16.9+build_1-RC", "..."})),
            "https://a.example/v2/0.16.9+build_1-RC/...");

  // The sv suffix keeps the null inside "1\0". As a plain C string it would end there and test the
  // valid segment 1.
  for (const auto segment : {""sv, "."sv, ".."sv, "1/2"sv, "1\\2"sv, "1?a"sv, "1#a"sv, "%2e%2e"sv,
                             "@b.example"sv, "1 "sv, "1\n"sv, "1\0"sv, "버전"sv}) {
    EXPECT_THAT(error_of(service_url("fabric", "https://a.example", {"v2", segment, "jar"})),
                testing::StartsWith("fabric 다운로드 요청에 실패했습니다. "))
        << segment;
  }
}

TEST(ServiceSettings, AnEmptyVariableIsIgnoredAndFinalSlashesAreEvenedOut) {
  const ScopedVariable paper("EMBERKEEP_PAPER_API", "");
  const ScopedVariable purpur("EMBERKEEP_PURPUR_API", "https://mirror.example/");
  const ScopedVariable site("EMBERKEEP_SITE", "https://site.example//");

  EXPECT_EQ(service_settings().paper_api, "https://fill.papermc.io");
  EXPECT_EQ(service_settings().purpur_api, "https://mirror.example");
  // Service bases lose their final slash, but the site keeps exactly one, so the two given here
  // become one.
  EXPECT_EQ(project_site(), "https://site.example/");
}

}  // namespace
}  // namespace emberkeep::test
