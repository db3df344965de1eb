/*
 * Checks how launch settings are found, turned into a Java command line and written as start
 * scripts. A RuntimeConfig is the common input: `load_runtime_config` produces it from the stored
 * file or, failing that, from the server's record and core metadata. `build_java_command` makes a
 * program and a list of arguments from it, while the script functions make text that cmd or a
 * shell has to take apart again. That is why the script tests centre on quoting and encoding.
 */
#include "commands/settings/launch_settings.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "commands/models/text.h"
#include "commands/settings/java_command.h"
#include "commands/settings/start_script.h"
#include "commands/storage/core_metadata_file.h"
#include "fixtures/support/sandbox.h"
#include "platform/spawn.h"

namespace emberkeep::test {
namespace {

using Texts = std::vector<std::string>;

TEST(LaunchSettings, ComeFromTheRegistryAndTheCoreUntilTheFileExists) {
  const Sandbox sandbox;
  ServerInstance server = sandbox.add_server();
  server.java_path = "/jdk/bin/java";
  // With no file and no metadata, the Java path, memory and port come from the server's record;
  // the other fields keep the defaults of RuntimeConfig.
  RuntimeConfig expected{.java_path = server.java_path, .ram_mb = server.ram_mb, .port = server.port};
  EXPECT_EQ(must(load_runtime_config(server)), expected);

  // The metadata only adds the jar name; the values taken from the record stay.
  must(write_core_metadata(server, {.jar_name = "paper.jar"}));
  expected.jar_name = "paper.jar";
  EXPECT_EQ(must(load_runtime_config(server)), expected);

  // These values differ from the record, and the Java path is left unset. Getting exactly this
  // back shows that the stored file replaces the other sources and is not merged with them.
  const RuntimeConfig stored{.ram_mb = 777, .port = 1};
  sandbox.write("servers/alpha/runtime.json", serialize_runtime_config(stored));
  EXPECT_EQ(must(load_runtime_config(server)), stored);

  // An existing file that lacks a field is an error naming that field. Falling back to the record
  // here would hide a damaged file.
  sandbox.write("servers/alpha/runtime.json", "{}");
  EXPECT_THAT(error_of(load_runtime_config(server)), testing::HasSubstr("ramMb"));
}

TEST(JavaCommand, SplitsExtraOptionsAtWhiteSpaceOutsideQuotes) {
  // A quote may open inside a piece and is dropped, so `-Dname="a b"c` gives `-Dname=a bc`. An
  // empty pair on its own gives no piece, and an open quote runs to the end of the text with its
  // trailing blank. The last row parts words at a wide blank and a no-break space.
  const std::pair<std::string, Texts> cases[] = {
      {" \t ", {}},
      {R"(-a  "-Dname=two words" -b)", {"-a", "-Dname=two words", "-b"}},
      {R"(-Dname="a b"c "" -d)", {"-Dname=a bc", "-d"}},
      {R"(-a "open to the end )", {"-a", "open to the end "}},
      {"가\u3000나\u00a0다", {"가", "나", "다"}},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(split_extra_args(text), tokens) << text;
}

TEST(JavaCommand, PutsEachOptionInItsPlace) {
  // Java options have to stand before `-jar`: what follows the jar name goes to the server
  // program, as `nogui` does. Memory sets both the starting and the largest heap, so 512 appears
  // twice. The Java path and encoding are trimmed.
  EXPECT_EQ(build_java_command(
                {.java_path = " /jdk/java ", .ram_mb = 512, .encoding = " CP949 ", .extra_args = "-a -b"}),
            (Launch{"/jdk/java",
                    {"-Xms512M", "-Xmx512M", "-XX:+AlwaysPreTouch", "-Dfile.encoding=CP949", "-a", "-b",
                     "-jar", "server.jar", "nogui"}}));
  // A blank Java path falls back to `java`, and a blank encoding drops its option altogether. The
  // jar name keeps its leading blank, since a file name may really start with one.
  EXPECT_EQ(build_java_command({.java_path = " ",
                                .ram_mb = 512,
                                .encoding = " ",
                                .jar_name = " a.jar",
                                .nogui = false,
                                .pre_touch_memory = false}),
            (Launch{"java", {"-Xms512M", "-Xmx512M", "-jar", " a.jar"}}));
}

// A jar that the application starts itself writes UTF-8 to its streams on Java 19 and later, whatever the
// console's code page; earlier ones follow file.encoding and know no such options.
TEST(JavaCommand, StreamEncodingOptionsComeAfterTheUsersOnesForJava19AndLater) {
  const RuntimeConfig config{.ram_mb = 512, .extra_args = "-a", .pre_touch_memory = false};
  // The rows stand on both sides of the boundary: 18 still gets nothing, 19 is the first version
  // with the two options.
  const std::pair<uint32_t, Texts> cases[] = {
      {17, {}},
      {18, {}},
      {19, {"-Dstdout.encoding=UTF-8", "-Dstderr.encoding=UTF-8"}},
      {21, {"-Dstdout.encoding=UTF-8", "-Dstderr.encoding=UTF-8"}},
  };
  for (const auto& [version, options] : cases) EXPECT_EQ(utf8_stream_options(version), options) << version;
  // When a `-D` name is repeated, Java takes the last value, so the place behind `-a` lets these
  // two win over the user's own.
  EXPECT_EQ(build_java_command(config, utf8_stream_options(21)).arguments,
            (Texts{"-Xms512M", "-Xmx512M", "-Dfile.encoding=UTF-8", "-a", "-Dstdout.encoding=UTF-8",
                   "-Dstderr.encoding=UTF-8", "-jar", "server.jar", "nogui"}));
}

TEST(StartScript, BatchFileHasItsExactText) {
  // `%~dp0` is the folder of the script itself, and `/d` lets `cd` change the drive as well, so a
  // double click works from anywhere. `pause` keeps the window open so that the last output can be
  // read.
  EXPECT_EQ(
      start_bat_text({.ram_mb = 4096}),
      "@echo off\r\ncd /d \"%~dp0\"\r\n"
      "\"java\" -Xms4096M -Xmx4096M -XX:+AlwaysPreTouch -Dfile.encoding=UTF-8 -jar \"server.jar\" nogui\r\n"
      "pause\r\n");
  // The extra options go in as typed, only trimmed at the ends: the two blanks after `-a` and the
  // quotes stay, because cmd and Java split the line themselves. Unlike in the direct command, a
  // blank encoding becomes UTF-8 here.
  EXPECT_THAT(start_bat_text({.java_path = R"( C:\Program Files\java.exe )",
                              .ram_mb = 512,
                              .encoding = " ",
                              .nogui = false,
                              .extra_args = R"( -a  "b c" )",
                              .pre_touch_memory = false}),
              testing::HasSubstr("\r\n"
                                 R"("C:\Program Files\java.exe" -Xms512M -Xmx512M -Dfile.encoding=UTF-8 )"
                                 R"(-a  "b c" -jar "server.jar")"
                                 "\r\n"));
}

// cmd reads start.bat in its console's code page: the text is written in it when every character fits, and
// otherwise in UTF-8 behind a switch of cmd to UTF-8.
TEST(StartScript, BatchFileIsInCmdsCodePageOrSwitchesCmdToUtf8) {
  // A code page of the test's own: ASCII, and "é" as the byte E9.
  const BatchFileEncoding latin = [](std::string_view text) -> std::optional<std::string> {
    // Two UTF-8 bytes become the single byte E9, so the converted text is shorter than the
    // original.
    const std::string bytes = replace_all(text, "\xC3\xA9", "\xE9");
    // Where char is signed, other bytes above 7F are negative and do not fit. The Korean path is
    // refused this way, and the empty result asks the caller for the UTF-8 form.
    const bool fits = std::ranges::all_of(bytes, [](char byte) { return byte == '\xE9' || byte > 0; });
    return fits ? std::optional(bytes) : std::nullopt;
  };
  const std::string options =
      " -Xms512M -Xmx512M -Dfile.encoding=UTF-8 -jar \"server.jar\" nogui\r\npause\r\n";
  const std::string head = "@echo off\r\ncd /d \"%~dp0\"\r\n";
  // Plain ASCII and "é" fit and need no switch. The Korean path does not, so `chcp 65001` has to
  // come before the line with the path: cmd reads the file line by line, and the switch counts
  // only for later lines. `>nul` hides its message.
  const std::pair<std::string, std::string> cases[] = {
      {R"(C:\jdk\bin\java.exe)", head + R"("C:\jdk\bin\java.exe")" + options},
      {"C:\\Jos\xC3\xA9\\java.exe", head + "\"C:\\Jos\xE9\\java.exe\"" + options},
      {"C:\\\xEC\x9E\x90\xEB\xB0\x94\\jdk-21\\bin\\java.exe",  // "자바"
       "@echo off\r\nchcp 65001 >nul\r\ncd /d \"%~dp0\"\r\n"
       "\"C:\\\xEC\x9E\x90\xEB\xB0\x94\\jdk-21\\bin\\java.exe\"" +
           options},
  };
  for (const auto& [java, bytes] : cases) {
    EXPECT_EQ(start_bat_bytes({.java_path = java, .ram_mb = 512, .pre_touch_memory = false}, latin), bytes)
        << java;
  }
}

// Linux has no cmd to read it: start.bat keeps its UTF-8 text there, byte for byte.
TEST(StartScript, OnLinuxTheBatchFileIsWrittenInUtf8AsItStands) {
  const Sandbox sandbox;
  // The file is written only so that its folder exists for the script.
  const Path folder = sandbox.write("alpha/eula.txt", "").parent_path();
  const RuntimeConfig config{.java_path = "/opt/\xEC\x9E\x90\xEB\xB0\x94/bin/java", .ram_mb = 512};
  must(write_start_script(folder, config));
  EXPECT_EQ(sandbox.read(folder / "start.bat"), start_bat_text(config));
}

TEST(StartScript, ShellScriptRunsFromAnywhereAndTheShellChangesNoPiece) {
  const Sandbox sandbox;
  // Stands in for Java: it prints the last part of its working folder and then each argument on a
  // line of its own, so the output shows exactly how the shell split the command. The name holds a
  // quote, a blank and a dollar sign to test the quoting of the program path.
  const Path java = sandbox.write_script("it's $HOME/java", R"(printf '%s\n' "${PWD##*/}" "$@")");
  const Path folder = sandbox.write("my server/eula.txt", "").parent_path();
  // Run unquoted, these options would create a file, insert the output of `id` and list the
  // folder. The raw string needs the `-` in its delimiter because the text itself contains a
  // parenthesis followed by a quote.
  must(write_start_script(folder, {.java_path = java.string(),
                                   .ram_mb = 512,
                                   .jar_name = "a';b.jar",
                                   .extra_args = R"-("$(touch hacked)" `id` *)-",
                                   .pre_touch_memory = false}));

  // One call writes both scripts, whatever the platform.
  EXPECT_TRUE(path_exists(folder / "start.bat"));
  // The script is started by its full path and not from its folder, so "my server" in the first
  // line proves that it changes there itself. The remaining lines show each special piece arriving
  // as typed.
  EXPECT_EQ(must(run_and_capture({(folder / "start.sh").string()}, std::chrono::seconds(30))).standard_output,
            "my server\n-Xms512M\n-Xmx512M\n-Dfile.encoding=UTF-8\n$(touch "
            "hacked)\n`id`\n*\n-jar\na';b.jar\nnogui\n");
}

}  // namespace
}  // namespace emberkeep::test
