/*
 * Tests how a Java is recognised, which one a Minecraft version needs, and how a start script is
 * pointed at the chosen one. Most tests are tables of input and expected result; only the probe
 * test runs real scripts. The two script command builders are both tested on the same system, so
 * the Windows rules are checked as plain text handling.
 */
#include <gtest/gtest.h>

#include "commands/server/java_probe.h"
#include "commands/server/java_requirement.h"
#include "commands/server/script_command.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using Variables = std::map<std::string, std::string>;

// The version is the first non-empty text in quotes, so `""25"` gives 25, while an unclosed quote
// gives nothing. Anything that starts with "1." counts as Java 8, even "1." alone. "17-ea" is not
// a plain number, so its major version is 0, but the install is still reported.
TEST(JavaProbe, ReadsVersionAndVendor) {
  const std::pair<std::string, std::optional<JavaInstall>> cases[] = {
      {R"(java version "1.8.0_392" Oracle)", JavaInstall{"java", "1.8.0_392", 8, "Oracle", false}},
      {R"("17.0.9" Microsoft OpenJDK "9")", JavaInstall{"java", "17.0.9", 17, "OpenJDK", false}},
      {R"("21.0.2" OpenJDK Temurin)", JavaInstall{"java", "21.0.2", 21, "Temurin", true}},
      {R"(openjdk ""25")", JavaInstall{"java", "25", 25, {}, true}},
      {R"("17-ea")", JavaInstall{"java", "17-ea", 0}},
      {R"("1.")", JavaInstall{"java", "1.", 8}},
      {R"(version "17)", std::nullopt},
      {R"("")", std::nullopt},
  };
  for (const auto& [output, install] : cases) {
    EXPECT_EQ(read_java_version_output("java", output), install) << output;
  }
}

TEST(JavaProbe, ReadsStandardErrorFirstAndGivesNothingForWhatHangsOrDoesNotRun) {
  const Sandbox sandbox;
  // Version 11 goes to stdout, 21 to stderr, and the exit code is 1. The result 21 shows that
  // stderr is preferred and that a failing exit code does not matter.
  const Path java = sandbox.write_script("java", R"(echo '"11"'; echo '"21"' >&2; exit 1)");
  EXPECT_EQ(probe_java_runtime(java), (JavaInstall{java, "21", 21, {}, true}));

  // Prints a usable version but does not end, so the probe must give up at its limit and ignore
  // what was printed.
  const Path hanging = sandbox.write_script("hanging", R"(echo '"21"'; sleep 1000)");
  EXPECT_EQ(probe_java_runtime(hanging, std::chrono::milliseconds(200)), std::nullopt);
  EXPECT_EQ(probe_java_runtime(sandbox.root()), std::nullopt);
}

// Parts are compared as numbers: 1.20.4 needs 17, 1.20.5 needs 21, and 1.21.11 stays at 21. From
// 26 on the answer is 25. Snapshots, pre-releases and text that cannot be read fall back to 17.
TEST(JavaRequirement, FollowsTheMinecraftVersion) {
  const std::pair<std::string, uint32_t> cases[] = {
      {"1.8.9", 17},  {"1.19.2", 17}, {"1.19.4", 17}, {"1.20", 17},   {"1.20.1", 17},  {"1.20.4", 17},
      {"1.20.5", 21}, {"1.20.6", 21}, {"1.21", 21},   {"1.21.4", 21}, {"1.21.11", 21}, {"1.21-pre1", 17},
      {"26.1", 25},   {"26", 25},     {"25.30", 17},  {"1", 17},      {"24w14a", 17},  {"", 17},
  };
  for (const auto& [version, java] : cases) EXPECT_EQ(required_java_version(version), java) << version;
}

TEST(JavaRequirement, ItsRefusalSaysWhereToChooseAndNamesTheOldestDetectedJavaThatFits) {
  const std::string where = "\n서버 설정 → 고급 실행 설정 → Java 실행 파일에서 Java 21 이상을 선택하세요.";
  const JavaInstall seventeen{"java", "17.0.9", 17};
  const JavaInstall first_21{"/jvm/a/bin/java", "21.0.1", 21};
  const JavaInstall second_21{"/jvm/b/bin/java", "21.0.5", 21};
  const JavaInstall twenty_five{"/jvm/25/bin/java", "25", 25};
  // The suggestion is the lowest version that is high enough, whatever the order of detection: 21
  // wins over the 25 listed before it. Of two with the same major version the first is named, and
  // 17 is too old to be suggested.
  const std::pair<std::vector<JavaInstall>, std::string> cases[] = {
      {{}, where},
      {{seventeen}, where},
      {{twenty_five, seventeen}, where + "\n감지된 Java 25: /jvm/25/bin/java"},
      {{twenty_five, first_21, second_21, seventeen}, where + "\n감지된 Java 21: /jvm/a/bin/java"},
  };
  for (const auto& [detected, hint] : cases) EXPECT_EQ(java_choice_hint(21, detected), hint);
}

TEST(ScriptCommand, PointsTheScriptAtTheChosenJava) {
  // JAVA_HOME is the folder two levels above the executable, and the executable's own folder goes
  // in front of PATH. With no search path, or an empty one, no ":" may be added, because an empty
  // PATH entry means the current folder. A bare name or "/java" has no such two levels, so no
  // variables are set.
  const std::tuple<std::string, std::optional<std::string>, Variables> cases[] = {
      {" /opt/jdk/bin//java ", "/a:/b", {{"JAVA_HOME", "/opt/jdk"}, {"PATH", "/opt/jdk/bin:/a:/b"}}},
      {"/bin/java", std::nullopt, {{"JAVA_HOME", "/"}, {"PATH", "/bin"}}},
      {"/bin/java", "", {{"JAVA_HOME", "/"}, {"PATH", "/bin"}}},
      {" Java ", "/a", {}},
      {"/java", "/a", {}},
      {"", "/a", {}},
  };
  for (const auto& [java, search_path, variables] : cases) {
    EXPECT_EQ(must(build_script_command("run.sh", {.java_path = java}, search_path)),
              (Launch{"/bin/sh", {"run.sh"}, variables}))
        << java;
  }
  // A ":" separates PATH entries and cannot be escaped, so a folder containing one must be
  // refused.
  EXPECT_TRUE(error_of(build_script_command("run.sh", {.java_path = "/a:b/bin/java"}, "/a"))
                  .starts_with("선택한 Java 경로를 실행 환경에 적용하지 못했습니다: "));
}

TEST(ScriptCommand, HasAWindowsForm) {
  // Here ";" separates entries, and an entry that contains one is kept whole by quotes. So
  // "C:\b;c" keeps its quotes and "C:\d" loses them. JAVA_HOME is a single path and is not quoted.
  const std::tuple<std::string, std::optional<std::string>, Variables> cases[] = {
      {R"(C:\Program Files\jdk/bin\java.exe)",
       R"(C:\a;"C:\b;c";"C:\d")",
       {{"JAVA_HOME", R"(C:\Program Files\jdk)"},
        {"PATH", R"(C:\Program Files\jdk/bin;C:\a;"C:\b;c";C:\d)"}}},
      {R"(C:\a;b\java.exe)", std::nullopt, {{"JAVA_HOME", R"(C:\)"}, {"PATH", R"("C:\a;b")"}}},
      {R"(C:\java.exe)", "", {}},
      {"java.exe", "", {}},
  };
  for (const auto& [java, search_path, variables] : cases) {
    EXPECT_EQ(must(build_cmd_script_command("run.bat", {.java_path = java}, search_path)),
              (Launch{"cmd", {"/D", "/S", "/C", R"(call "run.bat")"}, variables}))
        << java;
  }
  // A quote inside the folder name would break that quoting, so the build must fail.
  EXPECT_FALSE(build_cmd_script_command("run.bat", {.java_path = R"(C:\a"b\bin\java.exe)"}, ""));
}

}  // namespace
}  // namespace emberkeep::test
