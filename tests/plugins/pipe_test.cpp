/*
 * Adds a plugin while a named pipe lies in the plugins folder, and checks that the jar arrives,
 * that the backup holds the old jar alone, and that the pipe left out is named on standard error.
 */
#include <gmock/gmock.h>

#include "commands/plugins/plugin_jars.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/jars/zip_builder.h"
#include "fixtures/support/idle_pipe.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"

// A named pipe in `plugins`, which the backup before each change must neither wait for nor copy.
namespace emberkeep::test {
namespace {

using testing::ElementsAre, testing::HasSubstr;

TEST(PluginsPipe, AddingAJarBesideANamedPipeNeitherWaitsForItNorCopiesItAndSaysSo) {
  Sandbox sandbox;
  RecordingApp app;
  const ServerInstance server = sandbox.add_server("alpha");
  const Path plugins = Path(server.path) / "plugins";
  sandbox.write(plugins / "old.jar", small_jar("old"));
  const IdlePipe pipe(plugins / "pipe");
  const std::string jar = small_jar("new");

  testing::internal::CaptureStderr();
  // Opening a pipe for reading blocks until something opens it for writing, so a plain copy would
  // hang here. The helper's result is empty if the call had to wait.
  const auto added = without_waiting_on({&pipe}, [&] {
    return add_plugin_file(app.state(), server.id, "new.jar", std::vector<uint8_t>(jar.begin(), jar.end()));
  });
  const std::string logged = testing::internal::GetCapturedStderr();

  // Two layers: this check tells whether the call came back without waiting, the next whether
  // adding itself succeeded.
  ASSERT_TRUE(added.has_value()) << "adding waited for the pipe";
  ASSERT_TRUE(*added) << added->error();
  EXPECT_EQ(sandbox.read(plugins / "new.jar"), jar);
  const std::vector<std::string> backup = sandbox.files_in(Path(server.path) / "backups" / "plugins");
  ASSERT_THAT(backup, ElementsAre(testing::EndsWith("/old.jar")));
  EXPECT_THAT(logged, HasSubstr("Emberkeep: 복사하지 않은 항목 (이름 있는 파이프): plugins/pipe\n"));
}

}  // namespace
}  // namespace emberkeep::test
