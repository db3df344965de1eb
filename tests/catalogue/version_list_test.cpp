/*
 * Checks how version texts become three-number keys and how a list is filtered, sorted and merged
 * by them.
 */
#include "commands/core/version_list.h"

#include <gtest/gtest.h>

#include "commands/models/json_writer.h"

namespace emberkeep::test {
namespace {

// A piece that is not wholly a number counts as 0, so 1.21.4-pre1 reads as 1.21.0. 4294967316 is
// 2^32 + 20 and must not wrap to 20. 1.18 and 26 are kept, 1.17.1 and 25.40 are not.
TEST(VersionList, ReadsEachPieceWholeAndKeepsOnlySupportedVersions) {
  const struct {
    const char* text;
    MinecraftVersionKey key;
    bool kept;
  } cases[] = {
      {"1.21.4", {1, 21, 4}, true},    {"1.18", {1, 18, 0}, true},         {"1.17.1", {1, 17, 1}, false},
      {"26", {26, 0, 0}, true},        {"25.40", {25, 40, 0}, false},      {"1.21.4-pre1", {1, 21, 0}, true},
      {"24w14a", {0, 0, 0}, false},    {"+1.20", {1, 20, 0}, true},        {" 1.20", {0, 20, 0}, false},
      {"", {0, 0, 0}, false},          {"1..2", {1, 0, 2}, false},         {"1.20.4.1", {1, 20, 4}, true},
      {"1.-20.++1", {1, 0, 0}, false}, {"1.4294967316", {1, 0, 0}, false},
  };
  for (const auto& [text, key, kept] : cases) {
    EXPECT_EQ(parse_minecraft_version(text), key) << text;
    EXPECT_EQ(build_version_list({text}, "", "").versions.size(), kept ? 1u : 0u) << text;
  }
}

TEST(VersionList, SortsByNumberKeepsTheOrderOfEqualsAndMergesRepeats) {
  // Only identical texts merge: 1.20.0 and 1.20 have equal keys, yet both stay, in input order.
  const auto list = build_version_list(
      {"1.20.0", "1.21.9", "1.21.10", "1.20", "26.1", "1.21.9", "1.19", "1.19.0"}, "s", "m");
  EXPECT_EQ(to_compact_json(list),
            R"({"versions":["26.1","1.21.10","1.21.9","1.20.0","1.20","1.19","1.19.0"],)"
            R"("latest":"26.1","source":"s","message":"m"})");
}

}  // namespace
}  // namespace emberkeep::test
