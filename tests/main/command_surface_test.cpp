/*
 * Compares the table of all commands with an agreed list read from a file, where a line holds an
 * execution class, a command name and its arguments as key:kind. For each line it finds the row,
 * checks the class and calls the command with a growing JSON object, to see that the keys are read
 * by these names, in this order and with these kinds.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <ranges>

#include "commands/models/text.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"
#include "main/all_commands.h"

namespace emberkeep::test {
namespace {

using testing::Not;
using testing::StartsWith;

/// What the page relies on: execution class, name, and the keys in reading order ("?" marks an optional one).
std::vector<std::string> surface_lines() {
  const std::string text = must(read_file(EMBERKEEP_COMMAND_SURFACE));
  std::vector<std::string> lines;
  for (const auto line : split(text, "\n")) {
    if (!line.empty() && !line.starts_with('#')) lines.emplace_back(line);
  }
  return lines;
}

// Both members hold raw JSON. The accepted value gets the reader past a key to the next one, the
// refused ones have the wrong type or range.
struct Samples {
  std::string accepted;
  std::vector<std::string> refused;
};

/// Records have tests of their own; here they only have to be read at the right place.
const std::map<std::string_view, Samples> k_samples{
    {"text", {R"("none")", {"1"}}},
    {"flag", {"false", {R"("true")"}}},
    {"port", {"65535", {"65536", "-1"}}},
    {"count", {"4294967296", {"-5", "2.5"}}},
    {"bytes", {"[0,255]", {"[256]", R"("UEs=")"}}},
    {"record", {"{}", {"1"}}},
};

TEST(CommandSurface, HasExactlyTheAgreedCommandsWithTheirClassesAndArguments) {
  const Sandbox sandbox;
  const RecordingApp app;
  const CommandTable table = all_commands();
  EXPECT_EQ(table.size(), 70u);

  const auto lines = surface_lines();
  EXPECT_EQ(lines.size(), table.size());
  for (const std::string_view line : lines) {
    SCOPED_TRACE(line);
    const auto words = split(line, " ");
    const std::string name(words[1]);
    const auto row = std::ranges::find(table, name, &CommandRow::name);
    ASSERT_NE(row, table.end());
    EXPECT_EQ(row->runs, words[0] == "task" ? ExecutionClass::Task : ExecutionClass::Main);

    std::string earlier = R"({"unrelated":0)";
    for (const std::string_view argument : words | std::views::drop(2)) {
      const std::string key(split(argument, ":")[0]);
      // The mark is cut off before the lookup, so "port?" uses the samples of port. A kind without
      // samples makes at() throw.
      const Samples& samples = k_samples.at(trim_characters(split(argument, ":")[1], "?"));
      const auto names_key = StartsWith("invalid args `" + key + "` for command `" + name + "`: ");

      // The earlier keys already hold accepted values, so the first complaint has to be about this
      // one.
      const std::string when_absent = error_of(app.call(table, name, earlier + "}"));
      if (argument.ends_with('?')) {
        // The command may still fail for another reason. This also requires that no mandatory key
        // follows an optional one, as its absence would be reported here.
        EXPECT_THAT(when_absent, Not(StartsWith("invalid args")));
      } else {
        EXPECT_THAT(when_absent, names_key);
      }
      earlier += ",\"" + key + "\":";
      for (const std::string& value : samples.refused) {
        EXPECT_THAT(error_of(app.call(table, name, earlier + value + "}")), names_key) << value;
      }
      // An empty object proves only that the record is read here. It need not be a valid record,
      // so later keys cannot be reached with it.
      if (samples.accepted == "{}") break;
      earlier += samples.accepted;
    }
  }
}

}  // namespace
}  // namespace emberkeep::test
