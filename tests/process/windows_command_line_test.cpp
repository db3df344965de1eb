#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace emberkeep::test {
namespace {

TEST(WindowsCommandLine, QuotesSoThatTheRuntimeGivesEachArgumentBack) {
  const std::pair<std::string, std::string> cases[] = {
      {"-Xmx1M", "-Xmx1M"},
      {"", R"("")"},
      {"-Dname=a b", R"("-Dname=a b")"},
      {"a\tb", "\"a\tb\""},
      {R"(C:\plain\)", R"(C:\plain\)"},
      {R"(C:\with space\)", R"("C:\with space\\")"},
      {R"(a"b)", R"(a\"b)"},
      {R"(a\\"b)", R"(a\\\\\"b)"},
      {R"(call "run.bat")", R"("call \"run.bat\"")"},
  };
  for (const auto& [argument, quoted] : cases) {
    EXPECT_EQ(windows_command_line({"java", {argument}}), "\"java\" " + quoted);
  }
}

}  // namespace
}  // namespace emberkeep::test
