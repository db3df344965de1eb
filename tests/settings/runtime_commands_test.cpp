/*
 * Checks how a server's launch settings are validated, stored and turned into start scripts, and
 * how the port stays the same wherever it is recorded. A save takes one RuntimeConfig and carries
 * it into runtime.json, start.bat, start.sh, server.properties and the server's entry in
 * servers.json; a read joins these sources again. The port is the shared state, because the
 * server.properties command can change it too, so several tests alternate the two commands and
 * compare the records after a save. Commands get just the server id and work in the Sandbox made
 * last, which is why a Sandbox has to exist before the first call.
 */
#include <gmock/gmock.h>

#include <functional>

#include "commands/settings/launch_settings.h"
#include "commands/settings/properties_text.h"
#include "commands/settings/server_properties.h"
#include "commands/settings/start_script.h"
#include "commands/storage/registry.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

// "%~dp0" is the folder of the script itself and "/d" lets cd change the drive as well, so the
// relative jar name resolves wherever the script is started from. cmd scripts get CRLF line ends.
const std::string k_bat_head = "@echo off\r\ncd /d \"%~dp0\"\r\n";
// The text stops after "exec " because the command follows on the same line. exec puts Java in the
// place of the shell, so signals and the exit status belong to the server process; "|| exit 1"
// prevents a start in the wrong folder.
const std::string k_sh_head = "#!/bin/sh\ncd \"$(dirname \"$0\")\" || exit 1\nexec ";

TEST(StartScript, BothScriptsHaveTheirExactBytes) {
  // The expected commands leave out the head and the line end, which are the same for all cases
  // and are added in the loop.
  struct Case {
    std::string name;
    RuntimeConfig config;
    std::string bat_command;
    std::string sh_command;
  };
  // Starts with a blank so that it can follow the quoted Java path directly. Equal -Xms and -Xmx
  // both come from ram_mb.
  const std::string standard = " -Xms4096M -Xmx4096M -XX:+AlwaysPreTouch -Dfile.encoding=UTF-8";
  // The shell script quotes each option as a word of its own, while the batch script leaves the
  // options bare and quotes just the two file names.
  const std::string sh_standard = " '-Xms4096M' '-Xmx4096M' '-XX:+AlwaysPreTouch' '-Dfile.encoding=UTF-8'";
  // An unset, empty or blank Java path falls back to "java", and a blank encoding to UTF-8; other
  // values are trimmed at both ends. Extra options differ between the scripts: the batch file
  // takes the trimmed text as it stands, with its three inner blanks and its quotes, while the
  // shell script splits it into words and resolves the quotes, so -Dname="a b" becomes '-Dname=a
  // b'. Without that step the shell would pass the double quotes on to Java as characters.
  const Case cases[] = {
      {"defaults",
       {.ram_mb = 4096},
       "\"java\"" + standard + " -jar \"server.jar\" nogui",
       "'java'" + sh_standard + " '-jar' 'server.jar' 'nogui'"},
      {"empty java",
       {.java_path = "", .ram_mb = 4096},
       "\"java\"" + standard + " -jar \"server.jar\" nogui",
       "'java'" + sh_standard + " '-jar' 'server.jar' 'nogui'"},
      {"blank java",
       {.java_path = " \t ", .ram_mb = 4096},
       "\"java\"" + standard + " -jar \"server.jar\" nogui",
       "'java'" + sh_standard + " '-jar' 'server.jar' 'nogui'"},
      {"program files",
       {.java_path = R"( C:\Program Files\Eclipse Adoptium\bin\java.exe )", .ram_mb = 4096},
       R"("C:\Program Files\Eclipse Adoptium\bin\java.exe")" + standard + " -jar \"server.jar\" nogui",
       R"('C:\Program Files\Eclipse Adoptium\bin\java.exe')" + sh_standard + " '-jar' 'server.jar' 'nogui'"},
      {"no pre-touch, no nogui",
       {.ram_mb = 1024, .jar_name = "Paper.JAR", .nogui = false, .pre_touch_memory = false},
       R"("java" -Xms1024M -Xmx1024M -Dfile.encoding=UTF-8 -jar "Paper.JAR")",
       "'java' '-Xms1024M' '-Xmx1024M' '-Dfile.encoding=UTF-8' '-jar' 'Paper.JAR'"},
      {"blank extra options",
       {.ram_mb = 4096, .extra_args = "  \t"},
       "\"java\"" + standard + " -jar \"server.jar\" nogui",
       "'java'" + sh_standard + " '-jar' 'server.jar' 'nogui'"},
      {"inner blanks",
       {.ram_mb = 4096, .extra_args = "  -XX:+UseG1GC   -Dname=\"a b\" "},
       "\"java\"" + standard + " -XX:+UseG1GC   -Dname=\"a b\" -jar \"server.jar\" nogui",
       "'java'" + sh_standard + " '-XX:+UseG1GC' '-Dname=a b' '-jar' 'server.jar' 'nogui'"},
      {"blank encoding",
       {.ram_mb = 512, .encoding = "  "},
       R"("java" -Xms512M -Xmx512M -XX:+AlwaysPreTouch -Dfile.encoding=UTF-8 -jar "server.jar" nogui)",
       "'java' '-Xms512M' '-Xmx512M' '-XX:+AlwaysPreTouch' '-Dfile.encoding=UTF-8' '-jar' 'server.jar' "
       "'nogui'"},
      {"encoding kept",
       {.ram_mb = 512, .encoding = " MS949 "},
       R"("java" -Xms512M -Xmx512M -XX:+AlwaysPreTouch -Dfile.encoding=MS949 -jar "server.jar" nogui)",
       "'java' '-Xms512M' '-Xmx512M' '-XX:+AlwaysPreTouch' '-Dfile.encoding=MS949' '-jar' 'server.jar' "
       "'nogui'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "pause" keeps the console window open after the server ends, so its last output can be read.
    EXPECT_EQ(start_bat_text(c.config), k_bat_head + c.bat_command + "\r\npause\r\n");
    EXPECT_EQ(start_sh_text(c.config), k_sh_head + c.sh_command + "\n");
  }
}

// Gives each test a fresh sandbox with one registered server, "alpha", whose folder holds no files
// yet.
class SaveRuntimeConfig : public testing::Test {
 protected:
  SaveRuntimeConfig() { server_ = sandbox_.add_server(); }

  // Takes the contents of the files a save writes, in a fixed order. A missing file becomes
  // "(absent)", so comparing two snapshots shows a file that appeared as well as one that changed.
  // Backups are not part of it.
  [[nodiscard]] std::vector<std::string> files() const {
    std::vector<std::string> contents;
    for (const char* file :
         {"servers/alpha/runtime.json", "servers/alpha/start.bat", "servers/alpha/start.sh",
          "servers/alpha/server.properties", "servers/servers.json"}) {
      contents.push_back(sandbox_.exists(file) ? sandbox_.read(file) : "(absent)");
    }
    return contents;
  }

  Sandbox sandbox_;
  ServerInstance server_;
  // Differs from a new server's 512 MB and port 25565, so saving it has to change the registry
  // entry and give server.properties the port 25570.
  const RuntimeConfig valid_{.java_path = "/jdk/bin/java", .ram_mb = 2048, .port = 25570};
};

TEST_F(SaveRuntimeConfig, ReadsDefaultsWithoutWritingAndFailsOnADamagedFile) {
  // Without a runtime.json the Java path, memory and port come from the registry entry and the
  // other fields keep their defaults. Changing the entry's Java path first proves that the answer
  // is taken from there.
  ServerInstance changed = server_;
  changed.java_path = "/registry/java";
  must(upsert_server(changed));
  EXPECT_EQ(must(read_runtime_config("alpha")),
            (RuntimeConfig{.java_path = "/registry/java", .ram_mb = 512, .port = 25565}));
  // A read must not create runtime.json as a side effect, or the registry values would be frozen
  // into it.
  EXPECT_THAT(sandbox_.files_in("servers/alpha"), testing::IsEmpty());
  EXPECT_EQ(error_of(read_runtime_config("nobody")), "서버를 찾을 수 없습니다.");

  // The JSON breaks off inside a string. The read has to fail here instead of falling back to
  // defaults, because the next save would then replace the user's settings with them.
  sandbox_.write("servers/alpha/runtime.json",
                 R"({"ramMb": 1024, "port": 1, "encoding": "x", "jarName": "a)");
  EXPECT_THAT(error_of(read_runtime_config("alpha")), testing::Not("(no error)"));
}

TEST_F(SaveRuntimeConfig, RefusesEveryBadValueBeforeWritingAnything) {
  // A complete valid save comes first, so that the snapshot holds real contents and an overwrite
  // by a refused save would show.
  must(save_runtime_config("alpha", valid_));
  const std::vector<std::string> before = files();

  using Change = std::function<void(RuntimeConfig&)>;
  // Both limits are inclusive: the cases below use 511 and 131073, one step outside, and the test
  // of accepted values uses 512 and 131072 themselves.
  const std::string ram = "RAM은 512MB부터 131072MB 사이로 설정하세요.";
  const std::string port = "서버 포트는 1부터 65535 사이로 설정하세요.";
  const std::string encoding = "지원하지 않는 인코딩입니다.";
  const std::string unsafe_jar = "JAR 파일 이름이 안전하지 않습니다.";
  const std::string java = "Java 경로에 사용할 수 없는 문자가 있습니다.";
  const std::string extra = "추가 JVM 옵션에 명령 연결 또는 줄바꿈 문자를 사용할 수 없습니다.";
  // Each helper returns a change to a single field. The value is captured by copy, since the
  // parameter is gone by the time the change runs.
  const auto jar = [](std::string name) { return [name](RuntimeConfig& c) { c.jar_name = name; }; };
  const auto java_path = [](std::string path) { return [path](RuntimeConfig& c) { c.java_path = path; }; };
  const auto extra_args = [](std::string args) { return [args](RuntimeConfig& c) { c.extra_args = args; }; };
  // Encodings are compared exactly, so " UTF-8" is refused here although the script text would
  // trim it. A jar name must be a bare file name without separators, a drive colon, control
  // characters or characters that cmd interprets; "server.zip" passes that check and fails on its
  // extension, hence the different message. In a Java path quotes, line breaks and "%" are
  // refused, as cmd expands %NAME% even inside quotes. Extra options may not contain pipes, "&",
  // redirections or line breaks.
  const std::pair<Change, std::string> cases[] = {
      {[](RuntimeConfig& c) { c.ram_mb = 511; }, ram},
      {[](RuntimeConfig& c) { c.ram_mb = 131073; }, ram},
      {[](RuntimeConfig& c) { c.ram_mb = 0; }, ram},
      {[](RuntimeConfig& c) { c.port = 0; }, port},
      {[](RuntimeConfig& c) { c.encoding = "utf-8"; }, encoding},
      {[](RuntimeConfig& c) { c.encoding = " UTF-8"; }, encoding},
      {[](RuntimeConfig& c) { c.encoding = "EUC-KR"; }, encoding},
      {jar("mods/server.jar"), unsafe_jar},
      {jar("..\\server.jar"), unsafe_jar},
      {jar("C:server.jar"), unsafe_jar},
      {jar("server.zip"), "JAR 파일만 사용할 수 있습니다."},
      {jar("x\"&calc&\".jar"), unsafe_jar},
      {jar("50%PATH%.jar"), unsafe_jar},
      {jar("a^b.jar"), unsafe_jar},
      {jar("a|b.jar"), unsafe_jar},
      {jar("a<b>.jar"), unsafe_jar},
      {jar("a\tb.jar"), unsafe_jar},
      {java_path("C:\\java\"x"), java},
      {java_path("/jdk\n/java"), java},
      {java_path("/jdk\r"), java},
      {java_path("%JAVA_HOME%\\bin\\java.exe"), java},
      {extra_args("-Xss1m | calc"), extra},
      {extra_args("-a & b"), extra},
      {extra_args("-a\n-b"), extra},
      {extra_args("-a\r"), extra},
      {extra_args("<in"), extra},
      {extra_args(">out"), extra},
  };
  for (const auto& [change, text] : cases) {
    // Starting from the valid settings each time leaves one bad value per case, so the message can
    // be tied to it.
    RuntimeConfig config = valid_;
    change(config);
    SCOPED_TRACE(to_compact_json(config));
    EXPECT_EQ(error_of(save_runtime_config("alpha", config)), text);
    // Compared inside the loop, so that a partial write is reported at the case that caused it.
    EXPECT_EQ(files(), before);
  }
  // Valid settings for an unknown id leave the missing server as the one reason to refuse.
  EXPECT_EQ(error_of(save_runtime_config("nobody", valid_)), "서버를 찾을 수 없습니다.");
  EXPECT_EQ(files(), before);
}

TEST_F(SaveRuntimeConfig, WritesTheAcceptedSettingsEverywhere) {
  using Change = std::function<void(RuntimeConfig&)>;
  // The second member is the jar name expected after the save. It differs from the input in one
  // case: "paper.jar/" loses its trailing slash and is stored as "paper.jar". The upper-case
  // extension is accepted and kept.
  const std::pair<Change, std::string> cases[] = {
      {[](RuntimeConfig& c) { c.ram_mb = 512; }, "server.jar"},
      {[](RuntimeConfig& c) { c.ram_mb = 131072; }, "server.jar"},
      {[](RuntimeConfig& c) { c.port = 1; }, "server.jar"},
      {[](RuntimeConfig& c) { c.port = 65535; }, "server.jar"},
      {[](RuntimeConfig& c) { c.encoding = "MS949"; }, "server.jar"},
      {[](RuntimeConfig& c) { c.encoding = "CP949"; }, "server.jar"},
      {[](RuntimeConfig& c) { c.jar_name = "Paper-1.21.JAR"; }, "Paper-1.21.JAR"},
      {[](RuntimeConfig& c) { c.jar_name = "paper.jar/"; }, "paper.jar"},
      {[](RuntimeConfig& c) { c.jar_name = "paper (1).jar"; }, "paper (1).jar"},
      {[](RuntimeConfig& c) { c.extra_args = "-XX:+UseG1GC -Dlog4j2.formatMsgNoLookups=true"; },
       "server.jar"},
      {[](RuntimeConfig& c) { c.java_path = R"(C:\Program Files\Java\bin\java.exe)"; }, "server.jar"},
      {[](RuntimeConfig& c) { c.java_path = std::nullopt; }, "server.jar"},
  };
  for (const auto& [change, jar_name] : cases) {
    RuntimeConfig config = valid_;
    change(config);
    SCOPED_TRACE(to_compact_json(config));
    // The cases run one after another on the same server, so each save also has to replace what
    // the case before it left.
    const RuntimeConfig answer = must(save_runtime_config("alpha", config));
    RuntimeConfig expected = config;
    expected.jar_name = jar_name;
    // The answer holds the settings as stored, not as sent, so a caller can show the cleaned jar
    // name without reading again.
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(sandbox_.read("servers/alpha/runtime.json"), serialize_runtime_config(expected));
    EXPECT_EQ(sandbox_.read("servers/alpha/start.bat"), start_bat_text(expected));
    EXPECT_EQ(sandbox_.read("servers/alpha/start.sh"), start_sh_text(expected));
    EXPECT_EQ(must(read_runtime_config("alpha")), expected);
    const ServerInstance entry = must(find_server("alpha"));
    // None of these Java paths has blanks at its ends, so the registry holds the same text; the
    // trimming has a test of its own further down.
    EXPECT_EQ(entry.java_path, config.java_path);
    EXPECT_EQ(entry.ram_mb, config.ram_mb);
    EXPECT_EQ(entry.port, config.port);
    EXPECT_EQ(must(read_server_properties("alpha")).at("server-port"), std::to_string(config.port));
  }
  // Each change of port kept the server.properties before it.
  std::vector<std::string> written = sandbox_.files_in("servers/alpha");
  // Backup names vary, so they are dropped before the comparison. The port goes from 25570 to 1,
  // then to 65535 and back to 25570, which makes three of them.
  std::erase_if(written, [](const std::string& file) { return file.starts_with("backups/properties/"); });
  // Listing the whole folder also shows that no temporary file stays behind.
  EXPECT_THAT(written, testing::ElementsAre("runtime.json", "server.properties", "start.bat", "start.sh"));
}

TEST_F(SaveRuntimeConfig, PutsANewPortIntoServerPropertiesAsItsOwnSaveWould) {
  // CRLF line ends, an unrelated entry and a comment show what the port change does to the rest of
  // the file: the text of those lines stays and the line ends become LF.
  const std::string old_text = "motd=Hallo\r\nserver-port=25565\r\n# mine\r\n";
  sandbox_.write("servers/alpha/server.properties", old_text);
  must(save_runtime_config("alpha", valid_));
  EXPECT_EQ(sandbox_.read("servers/alpha/server.properties"), "motd=Hallo\nserver-port=25570\n# mine\n");
  EXPECT_EQ(must(read_server_properties("alpha")).at("server-port"), "25570");
  const std::vector<std::string> backups = sandbox_.files_in("servers/alpha/backups/properties");
  ASSERT_EQ(backups.size(), 1u);
  // The backup holds the old bytes, CRLF included, not the normalised text.
  EXPECT_EQ(sandbox_.read("servers/alpha/backups/properties/" + backups[0]), old_text);

  // The same port again leaves the file and its backups alone.
  RuntimeConfig more_memory = valid_;
  // Changes the memory alone, so the port that the save compares with server.properties is already
  // there.
  more_memory.ram_mb = 4096;
  must(save_runtime_config("alpha", more_memory));
  // Comparing the lists of names catches an added backup and a replaced one alike.
  EXPECT_EQ(sandbox_.files_in("servers/alpha/backups/properties"), backups);
  EXPECT_EQ(sandbox_.read("servers/alpha/server.properties"), "motd=Hallo\nserver-port=25570\n# mine\n");
}

// The port starts at 25570 in both files and moves to 25590 through server.properties alone. If
// the launch settings still answered 25570 after that, saving more memory would silently undo the
// change.
TEST_F(SaveRuntimeConfig, APortSetInServerPropertiesOutlivesALaterSaveOfTheOtherLaunchSettings) {
  must(save_runtime_config("alpha", valid_));
  must(save_server_properties("alpha", {.properties = {{"server-port", "25590"}}}));
  // The launch settings now read the new port, as the page does before it saves them again.
  RuntimeConfig more_memory = must(read_runtime_config("alpha"));
  more_memory.ram_mb = 4096;
  must(save_runtime_config("alpha", more_memory));
  EXPECT_EQ(must(read_server_properties("alpha")).at("server-port"), "25590");

  // The reverse direction: a port changed in the launch settings replaces the one in
  // server.properties.
  RuntimeConfig new_port = more_memory;
  new_port.port = 25600;
  must(save_runtime_config("alpha", new_port));
  EXPECT_EQ(must(read_server_properties("alpha")).at("server-port"), "25600");
}

/// Every record of the port of "alpha": runtime.json, server.properties and servers.json as stored, then the
/// launch settings and the entries as read. "-" for a file that is not there.
std::vector<std::string> recorded_ports(const Sandbox& sandbox) {
  // Shares the test for a missing file between the two formats; port_of gets the file's text and
  // returns the port as a string.
  const auto file_port = [&](const char* file, auto port_of) {
    return sandbox.exists(file) ? port_of(sandbox.read(file)) : std::string("-");
  };
  // The order is part of the contract, since callers match by position. The last three values are
  // read through the commands, so the sandbox passed in has to be the one the commands work in.
  return {
      file_port("servers/alpha/runtime.json",
                [](const std::string& text) {
                  return std::to_string(must(deserialize_runtime_config(text)).port);
                }),
      file_port("servers/alpha/server.properties",
                [](const std::string& text) { return parse_properties(text).at("server-port"); }),
      std::to_string(must(find_server("alpha")).port),
      std::to_string(must(read_runtime_config("alpha")).port),
      must(read_server_properties("alpha")).at("server-port"),
  };
}

TEST_F(SaveRuntimeConfig, EverySaveLeavesOnePortInEveryRecord) {
  // What the page does: read both, change one value, save the whole of one.
  const auto launch = [](std::function<void(RuntimeConfig&)> change) {
    // The read happens when the step runs, not when the table is built. Settings read early would
    // carry an outdated port and save it over the newer one.
    return [change] {
      RuntimeConfig config = must(read_runtime_config("alpha"));
      change(config);
      must(save_runtime_config("alpha", config));
    };
  };
  const auto properties = [](std::string key, std::string value) {
    return [key, value] {
      // Saves the full set of entries, server-port included, even when the step changes just the
      // motd. This is how an unrelated change could bring back an old port.
      PropertiesMap entries = must(read_server_properties("alpha"));
      entries[key] = value;
      must(save_server_properties("alpha", {.properties = entries}));
    };
  };
  struct Step {
    std::string name;
    std::function<void()> save;
    /// The port that every record gives afterwards; empty when the step leaves it.
    std::string port;
  };
  // The two port steps use different numbers, 25712 and 25713, so a failure shows which side's
  // value survived.
  const Step launch_port{"launch port", launch([](RuntimeConfig& c) { c.port = 25712; }), "25712"};
  const Step properties_port{"properties port", properties("server-port", "25713"), "25713"};
  const Step launch_other{"launch memory", launch([](RuntimeConfig& c) { c.ram_mb = 3072; }), ""};
  const Step properties_other{"properties motd", properties("motd", "둘째 판"), ""};
  // The orders place saves of other values before, between and after the port changes, since an
  // outdated port comes back only on a save that follows a change from the other side.
  const std::vector<std::vector<Step>> orders = {
      {launch_port, properties_port, launch_other, properties_other},
      {launch_port, properties_port, properties_other, launch_other},
      {properties_port, launch_other, launch_port, properties_other},
      {launch_other, properties_port, properties_other, launch_port},
      {properties_other, launch_port, launch_other, properties_port},
      {properties_port, properties_other, launch_other, launch_port, launch_other, properties_port},
  };
  for (const std::vector<Step>& order : orders) {
    // Each order needs a server without files; a runtime.json left by the previous order would
    // make the expected "-" wrong.
    const Sandbox sandbox;
    sandbox.add_server();
    std::string port = "25565";
    // runtime.json appears with the first launch save, and saving server.properties does not
    // create it. In the third order the first step therefore gives "-" and four times 25713, and
    // the second gives 25713 five times.
    bool has_runtime_file = false;
    for (const Step& step : order) {
      SCOPED_TRACE(step.name);
      step.save();
      if (!step.port.empty()) port = step.port;
      // Relies on the names of the launch steps starting with "launch"; a new step that saves
      // launch settings needs the same prefix.
      has_runtime_file = has_runtime_file || step.name.starts_with("launch");
      EXPECT_THAT(recorded_ports(sandbox),
                  testing::ElementsAre(has_runtime_file ? port : "-", port, port, port, port));
    }
  }
}

TEST_F(SaveRuntimeConfig, WhereTheRecordsDisagreeServerPropertiesWins) {
  must(save_runtime_config("alpha", valid_));
  // An edit made outside the application.
  sandbox_.write("servers/alpha/server.properties", "server-port=25599\nmotd=손으로\n");
  // runtime.json still says 25570 at this point, so 25599 can only come from server.properties.
  EXPECT_EQ(must(read_runtime_config("alpha")).port, 25599);

  RuntimeConfig more_memory = must(read_runtime_config("alpha"));
  more_memory.ram_mb = 4096;
  must(save_runtime_config("alpha", more_memory));
  // The save carries the edited port into runtime.json and the registry, so the records agree
  // again.
  EXPECT_THAT(recorded_ports(sandbox_), testing::Each("25599"));
  // The port in the file already equals the one being saved, so the file is left as it was edited.
  EXPECT_EQ(sandbox_.read("servers/alpha/server.properties"), "server-port=25599\nmotd=손으로\n");

  // A value that names no port leaves the launch settings' own.
  sandbox_.write("servers/alpha/server.properties", "server-port=abc\n");
  // 25599 is now runtime.json's own value, put there by the save above.
  EXPECT_EQ(must(read_runtime_config("alpha")).port, 25599);
}

TEST_F(SaveRuntimeConfig, AServerWithoutServerPropertiesGetsTheEditorsDefaultsWithItsPort) {
  must(save_runtime_config("alpha", valid_));
  // The file gets the full set of 15 defaults, not a single server-port line.
  EXPECT_EQ(must(read_server_properties("alpha")).size(), 15u);
  const std::string written = sandbox_.read("servers/alpha/server.properties");

  // What a save of the editor's defaults writes in another server's folder.
  const Sandbox other;
  other.add_server();
  must(save_server_properties("alpha", {.properties = must(read_server_properties("alpha"))}));
  std::string defaults_text = other.read("servers/alpha/server.properties");
  // 17 is the length of "server-port=25565". If the defaults had no such line, find would give
  // npos and replace would throw, so a changed default port cannot pass unnoticed.
  defaults_text.replace(defaults_text.find("server-port=25565"), 17, "server-port=25570");
  EXPECT_EQ(written, defaults_text);
  // Entries are written in key order, which puts allow-flight directly after the header.
  EXPECT_THAT(written, testing::StartsWith("# Minecraft server properties\nallow-flight=false\n"));
}

TEST_F(SaveRuntimeConfig, KeepsTheJavaPathAsTypedButTrimsItForTheRegistryAndScript) {
  RuntimeConfig config = valid_;
  // A blank path is kept in the answer and in runtime.json, counts as no path in the registry, and
  // becomes "java" in the script.
  config.java_path = "   ";
  EXPECT_EQ(must(save_runtime_config("alpha", config)).java_path, "   ");
  EXPECT_EQ(must(find_server("alpha")).java_path, std::nullopt);
  // Compares the whole text, so key order, two-blank indentation and the missing final line end
  // are fixed as well.
  EXPECT_EQ(sandbox_.read("servers/alpha/runtime.json"),
            "{\n"
            "  \"javaPath\": \"   \",\n"
            "  \"ramMb\": 2048,\n"
            "  \"port\": 25570,\n"
            "  \"encoding\": \"UTF-8\",\n"
            "  \"jarName\": \"server.jar\",\n"
            "  \"nogui\": true,\n"
            "  \"extraArgs\": \"\",\n"
            "  \"preTouchMemory\": true\n"
            "}");
  // The leading line break ties the match to the start of a line, so a folder in front of "java"
  // would fail it.
  EXPECT_THAT(sandbox_.read("servers/alpha/start.bat"), testing::HasSubstr("\r\n\"java\" -Xms2048M"));

  config.java_path = " /jdk/bin/java ";
  must(save_runtime_config("alpha", config));
  EXPECT_EQ(must(find_server("alpha")).java_path, "/jdk/bin/java");
  // The settings come back with their outer blanks although the registry holds the trimmed path,
  // so the read prefers runtime.json once it exists.
  EXPECT_EQ(must(read_runtime_config("alpha")).java_path, " /jdk/bin/java ");
  const std::string first = sandbox_.read("servers/alpha/start.bat");
  must(save_runtime_config("alpha", config));
  // Saving the same settings twice has to give the same script.
  EXPECT_EQ(sandbox_.read("servers/alpha/start.bat"), first);
}

}  // namespace
}  // namespace emberkeep::test
