#include <gmock/gmock.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "commands/plugins/map_plugin_install.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"

namespace {

/// While set, putting a file in place as EmberkeepMap.jar fails.
bool renames_fail = false;

}  // namespace

extern "C" {
decltype(rename) __real_rename;

int __wrap_rename(const char* from, const char* to) {
  if (renames_fail && std::string_view(to).ends_with("/EmberkeepMap.jar")) {
    errno = EIO;
    return -1;
  }
  return __real_rename(from, to);
}
}

namespace emberkeep::test {
namespace {

using testing::ElementsAre;

TEST(FailedMapInstall, AFailedRenameLeavesThePreviousJarsAndNoTemporaryFile) {
  const Sandbox sandbox;
  const RecordingApp app;
  const ServerInstance server = sandbox.add_server("alpha");
  const Path plugins = Path(server.path) / "plugins";
  sandbox.write(plugins / "EmberkeepMap.jar", "previous");
  sandbox.write(plugins / "EmberkeepMap-2.0.jar", "older");

  renames_fail = true;
  const auto installed = install_dynmap_plugin(app.state(), "alpha");
  renames_fail = false;
  EXPECT_FALSE(installed);
  EXPECT_THAT(sandbox.files_in(plugins), ElementsAre("EmberkeepMap-2.0.jar", "EmberkeepMap.jar"));
  EXPECT_EQ(sandbox.read(plugins / "EmberkeepMap.jar"), "previous");

  // The next try succeeds and the mark was given back.
  EXPECT_TRUE(install_dynmap_plugin(app.state(), "alpha"));
  EXPECT_THAT(sandbox.files_in(plugins), ElementsAre("EmberkeepMap.jar"));
}

}  // namespace
}  // namespace emberkeep::test
