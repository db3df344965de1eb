/*
 * Checks read_last_lines, which reads the end of a log file, against last_lines, which splits a
 * text in memory: both must give the same lines for any mix of line ends. Further cases cover the
 * limit on a line's length and paths that are no regular files.
 */
#include "commands/storage/log_tail.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "commands/models/text.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

// Copies the views into strings, so that both results have the same type to compare.
std::vector<std::string> strings(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

TEST(LogTail, SplitsAsLastLinesDoesAcrossBlocks) {
  const Sandbox sandbox;
  const std::string long_line(100'000, 'x');  // longer than a block
  const std::string texts[] = {
      "",
      "\n",
      "a",
      "a\n",
      "a\nb\r\n\n",
      "\na",
      "one\r\n\r\n셋\r\n",
      "a\r",
      long_line + "\n" + long_line + "b\nc",
      "head\n" + long_line + "\n",
  };
  for (const std::string& text : texts) {
    const Path file = sandbox.write("log.txt", text);
    // From no lines at all to more than most of the texts hold.
    for (const size_t count : {0, 1, 2, 3, 10}) {
      SCOPED_TRACE(text.substr(0, 20) + " " + std::to_string(count));
      EXPECT_EQ(must(read_last_lines(file, count)), strings(last_lines(text, count)));
    }
  }
}

TEST(LogTail, ALongLineKeepsItsEndFromAWholeCharacterAndIsTheOldest) {
  const Sandbox sandbox;
  // Five lines are asked for, yet "older" is missing from the first result: once a line is cut,
  // nothing before it is returned. A line of exactly the limit stays whole, as "abcdef" with 6
  // does.
  const struct {
    std::string text;
    size_t max_line_bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"older\n0123456789\nend", 6, {"456789", "end"}},
      {"가나다라\nend\n", 7, {"다라", "end"}},  // the seventh byte from the end lies inside "나"
      {"가나다라\nend\n", 9, {"나다라", "end"}},
      {"abcdef\n", 6, {"abcdef"}},
      {"abcdefg\n", 6, {"bcdefg"}},
  };
  for (const auto& [text, max_line_bytes, lines] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(must(read_last_lines(sandbox.write("log.txt", text), 5, max_line_bytes)), lines);
  }
}

TEST(LogTail, ReadsOnlyRegularFiles) {
  const Sandbox sandbox;
  const Path pipe = sandbox.path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Reading /dev/zero would never reach an end, and opening the pipe could wait for a writer that
  // never comes.
  for (const Path& odd : {Path("/dev/zero"), sandbox.root(), pipe, sandbox.path("missing")}) {
    EXPECT_FALSE(read_last_lines(odd, 5)) << odd;
  }
}

}  // namespace
}  // namespace emberkeep::test
