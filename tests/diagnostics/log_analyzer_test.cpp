#include "commands/diagnostics/log_analyzer.h"

#include <gmock/gmock.h>

#include "commands/diagnostics/masking.h"
#include "commands/models/text.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre, testing::EndsWith, testing::StartsWith;
using Texts = std::vector<std::string>;

const std::string k_quiet_lines =
    "[12:00:00 INFO]: Preparing level \"월드\"\n[12:00:01 INFO]: Done (1.2s)!\n";

Texts ids_of(const std::vector<DiagnosticIssue>& issues) {
  Texts ids;
  for (const DiagnosticIssue& issue : issues) ids.push_back(issue.id);
  return ids;
}

TEST(LogAnalyzer, RecognisesEachProblem) {
  const struct {
    std::string type;
    std::string severity;
    Texts lines;
  } cases[] = {
      {"port_conflict",
       "높음",
       {"[WARN]: java.net.BindException: address already in use", "Bind failed",
        "Cannot assign requested address"}},
      {"java_version",
       "치명적",
       {"java.lang.UnsupportedClassVersionError: Main",
        "Main has been compiled by a more recent version of Java"}},
      {"out_of_memory",
       "치명적",
       {"java.lang.OutOfMemoryError", "Java heap space", "GC overhead limit exceeded"}},
      {"plugin_error",
       "높음",
       {"Failed to load plugin A", "[ERROR]: Could not load plugin B", "Error occurred while enabling C v1"}},
      {"mod_conflict",
       "높음",
       {"Missing required mod x", "Incompatible mod set!", "Mod loading error has occurred",
        "Loading supermixins"}},
      {"eula", "치명적", {"You need to agree to the EULA", "Failed to load eula.txt"}},
      {"performance", "보통", {"[WARN]: Can't keep up! Running 5000ms behind", "Is the server overloaded?"}},
      {"unknown", "보통", {"[ERROR]: a", "WARNING: b", "java.io.IOException", "Caused by: c"}},
  };
  for (const auto& [type, severity, lines] : cases) {
    SCOPED_TRACE(type);
    const auto issues = analyze_log_text(k_quiet_lines + join(lines, "\n" + k_quiet_lines));
    ASSERT_THAT(ids_of(issues), ElementsAre(type + "-0"));
    EXPECT_EQ(issues[0].type, type);
    EXPECT_EQ(issues[0].severity, severity);
    EXPECT_EQ(issues[0].related_lines, lines);
  }
}

TEST(LogAnalyzer, ReportsInRuleOrderAndFallsBackOnlyWithoutAKnownProblem) {
  const std::pair<std::string, Texts> cases[] = {
      {"", {}},
      {k_quiet_lines + "a warning, an error, an exception\n", {}},
      {"ERROR first\nJava heap space\nbind failed\nWARN last\n", {"port_conflict-0", "out_of_memory-1"}},
      {"\nMixin ran into an OutOfMemoryError\n", {"out_of_memory-0", "mod_conflict-1"}},
      {"Java heap\nspace\n", {}},
      {"token=eula\nread /home/mixin/notes\nC:\\Users\\ERROR\\x", {}},
  };
  for (const auto& [log, ids] : cases) EXPECT_EQ(ids_of(analyze_log_text(log)), ids) << log;
}

TEST(LogAnalyzer, QuotesTheFirstEightMaskedLinesHoweverTheLogIsCut) {
  std::string log;
  Texts expected;
  for (int number = 0; number < 10; ++number) {
    const std::string start = "메모리 " + std::to_string(number) + " OutOfMemoryError at ";
    log += k_quiet_lines + start + "10.0.0.7\r\n";
    if (number < 8) expected.push_back(start + "<IP>");
  }
  log += "Can't keep up!";

  for (const size_t piece : {size_t{1}, size_t{7}, size_t{300}, log.size()}) {
    SCOPED_TRACE(piece);
    LogAnalyzer analyzer;
    for (size_t at = 0; at < log.size(); at += piece) analyzer.feed(std::string_view(log).substr(at, piece));
    const auto issues = analyzer.finish();
    ASSERT_THAT(ids_of(issues), ElementsAre("out_of_memory-0", "performance-1"));
    EXPECT_EQ(issues[0].related_lines, expected);
  }
}

TEST(LogAnalyzer, SearchesAnOverlongLineToItsEndAndQuotesOnlyItsStart) {
  std::string line = "password=hunter2 ";
  while (line.size() < LogAnalyzer::k_line_window - 8) line += "가";
  line += "Java heap space";  // across the end of the first window
  for (int count = 0; count < 100'000; ++count) line += "나";
  line += " bind failed OutOfMemoryError";

  const auto issues = analyze_log_text(line + "\nGC overhead limit exceeded\n");
  ASSERT_THAT(ids_of(issues), ElementsAre("port_conflict-0", "out_of_memory-1"));
  const std::string& quote = issues[0].related_lines.at(0);
  EXPECT_THAT(quote, StartsWith("password=<마스킹됨> 가"));
  EXPECT_THAT(quote, EndsWith("…"));
  EXPECT_LT(quote.size(), LogAnalyzer::k_line_window + 100);
  EXPECT_TRUE(issues[1].related_lines == Texts({quote, "GC overhead limit exceeded"}));

  const auto across = analyze_log_text(line.substr(0, line.find("나")));
  EXPECT_THAT(ids_of(across), ElementsAre("out_of_memory-0"));
  EXPECT_TRUE(is_valid_utf8(analyze_log_text("EULA" + line.substr(15)).at(0).related_lines.at(0)));
}

TEST(Masking, HidesUserFoldersAddressesAndSecrets) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(at C:\Users\kim\srv\a.jar and d:\users\이영희 too)",
       R"(at C:\Users\<사용자>\... and d:\users\<사용자>\... too)"},
      {"file:/home/kim/srv/a.jar and /home/lee too", "file:/home/<사용자>/... and /home/<사용자>/... too"},
      {"Steve[/192.168.0.12:51234] mod 1.2.3.4 on 1.20.4", "Steve[/<IP>:51234] mod <IP> on 1.20.4"},
      {"Token=a SECRET=b rcon.password=c&d passwd=비밀\tapi_key=e api-key=f apiKey=1.2.3.4",
       "Token=<마스킹됨> SECRET=<마스킹됨> rcon.password=<마스킹됨> passwd=<마스킹됨>\t"
       "api_key=<마스킹됨> api-key=<마스킹됨> apiKey=<마스킹됨>"},
      {"mytoken=a token= b 1234.1.1.1 D:\\Games\\x", "mytoken=a token= b 1234.1.1.1 D:\\Games\\x"},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(mask_personal_data(text), masked);
}

}  // namespace
}  // namespace emberkeep::test
