/*
 * Checks which path the system's opener gets for a target name: a fixed place in the server's
 * folder, or that folder itself for a name that is not known.
 */
#include "commands/server/open_server_path.h"
#include "fixtures/app/fake_opener.h"
#include "server/server_test.h"

namespace emberkeep::test {
namespace {

using OpenPath = ServerTest;

TEST_F(OpenPath, OpensTheNamedPlaceAndForAnyOtherTargetTheServerFolder) {
  const FakeOpener opener(sandbox);
  const std::string folder = sandbox.add_server().path;
  sandbox.write("servers/alpha/logs/latest.log", "");
  sandbox.write("servers/alpha/server.properties", "");

  const std::pair<std::string, std::string> cases[] = {
      {"logs", "/logs"},
      {"properties", "/server.properties"},
      {"dynmap", "/plugins/EmberkeepMap"},
      {"worlds", ""},
      {"LOGS", ""},
      {"../..", ""},
  };
  Texts expected;
  for (const auto& [target, place] : cases) {
    must(open_server_path("alpha", target));
    expected.push_back(folder + place);
  }
  // A known place that does not exist is an error, not a reason to fall back to the server folder
  // as "worlds" does.
  EXPECT_THAT(error_of(open_server_path("alpha", "mods")), HasSubstr("No such file"));
  EXPECT_TRUE(wait_for([&] { return opener.opened().size() == expected.size(); }));
  EXPECT_THAT(opener.opened(), testing::UnorderedElementsAreArray(expected));
}

}  // namespace
}  // namespace emberkeep::test
