/*
 * Checks how free space is judged from given numbers, then calls the storage command through a
 * recording app against a real volume.
 */
#include "commands/storage/storage_status.h"

#include <gmock/gmock.h>

#include "commands/storage/commands.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

constexpr uint64_t k_gib = uint64_t{1} << 30;

TEST(StorageStatus, IsLowBelowFiveGibibytesOrATenth) {
  // The larger of 5 GiB and a tenth of the volume is the limit, and exactly reaching it is not
  // low. A tenth of 40 GiB is 4, so 5 GiB decides there; at 100 GiB the tenth does. The last three
  // rows guard against division by zero, a negative used amount and overflow.
  const std::tuple<VolumeSpace, bool, double> cases[] = {
      {{40 * k_gib, 5 * k_gib}, false, 87.5},
      {{40 * k_gib, 5 * k_gib - 1}, true, 87.5},
      {{100 * k_gib, 10 * k_gib}, false, 90},
      {{100 * k_gib, 6 * k_gib}, true, 94},
      {{0, 0}, true, 0},
      {{k_gib, 6 * k_gib}, false, 0},
      {{UINT64_MAX, UINT64_MAX / 2 + 1}, false, 50},
  };
  for (const auto& [space, low, used_percent] : cases) {
    const StorageStatus status = describe_storage("/data", space);
    SCOPED_TRACE(to_compact_json(status));
    EXPECT_EQ(status.low, low);
    EXPECT_EQ(status.message.contains("부족"), low);
    EXPECT_NEAR(status.used_percent, used_percent, 1e-6);
  }
}

TEST(StorageStatus, TheCommandCreatesAndMeasuresTheDataRoot) {
  const Sandbox sandbox;
  // Neither folder of this path exists yet, so measuring it works only once the command has
  // created them.
  const ScopedVariable root("EMBERKEEP_DATA_ROOT", sandbox.path("new/root"));
  const std::string total = std::to_string(std::filesystem::space(sandbox.root()).capacity);
  EXPECT_THAT(
      must(RecordingApp().call(storage_commands(), "get_storage_status")),
      testing::MatchesRegex(R"(\{"path":".*/new/root","totalBytes":)" + total +
                            R"(,"availableBytes":[0-9]+,"usedPercent":[0-9.e-]+,"low":.*,"message":.*)"));
}

}  // namespace
}  // namespace emberkeep::test
