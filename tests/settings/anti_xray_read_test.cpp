/*
 * Writes Paper's YAML files into a sandbox and checks what is read from them: the values, the
 * layout of the files, whether engine mode 3 may be chosen and whether the Nether is protected. A
 * value of the wrong kind falls back to its default, but a file that cannot be read or parsed is
 * an error. Reading starts from the registered core and version, which together with the files
 * present decide where to look. The last test checks what is opened for the user.
 */
#include "commands/settings/anti_xray_read.h"

#include <gmock/gmock.h>

#include <functional>

#include "commands/settings/anti_xray_files.h"
#include "commands/settings/anti_xray_settings.h"
#include "commands/storage/registry.h"
#include "fixtures/app/fake_opener.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

constexpr std::string_view k_defaults_file = "servers/alpha/config/paper-world-defaults.yml";

class AntiXrayRead : public testing::Test {
 protected:
  void add_server(const std::string& version, const std::string& core = "paper") {
    std::ignore = sandbox_.add_server("alpha", core, version);
  }

  /// A main file whose anti-xray section holds these lines.
  void write_section(std::string_view lines) const {
    sandbox_.write(k_defaults_file, "anticheat:\n  anti-xray:\n" + std::string(lines));
  }

  Sandbox sandbox_;
};

TEST_F(AntiXrayRead, TakesEachValueOnlyWhenItIsOfItsKindAndRange) {
  add_server("1.21.4");
  using Change = std::function<void(AntiXrayConfig&)>;
  // The kind is that of the YAML value, not of its text: quotes or !!str make a string, while True
  // and FALSE are booleans and yes is not. Numbers must be whole and in range, so 0x80 gives 128
  // but 2147483648, one above the largest 32-bit int, is dropped. In a list the strings alone are
  // kept: '2' stays, while 1, true, the map and the null go.
  const std::pair<std::string, Change> cases[] = {
      {"    enabled: true\n", [](AntiXrayConfig& c) { c.enabled = true; }},
      {"    enabled: \"true\"\n", [](AntiXrayConfig&) {}},
      {"    enabled: 'true'\n", [](AntiXrayConfig&) {}},
      {"    enabled: !!bool true\n", [](AntiXrayConfig& c) { c.enabled = true; }},
      {"    enabled: !!str true\n", [](AntiXrayConfig&) {}},
      {"    enabled: yes\n", [](AntiXrayConfig&) {}},
      {"    lava-obscures: True\n    use-permission: FALSE\n",
       [](AntiXrayConfig& c) { c.lava_obscures = true; }},
      {"    engine-mode: 7\n", [](AntiXrayConfig& c) { c.engine_mode = 7; }},
      {"    engine-mode: -1\n", [](AntiXrayConfig&) {}},
      {"    engine-mode: 300\n", [](AntiXrayConfig&) {}},
      {"    engine-mode: \"2\"\n", [](AntiXrayConfig&) {}},
      {"    engine-mode: 2.0\n", [](AntiXrayConfig&) {}},
      {"    engine-mode: !!int 2\n", [](AntiXrayConfig& c) { c.engine_mode = 2; }},
      {"    max-block-height: 64.5\n", [](AntiXrayConfig&) {}},
      {"    max-block-height: -64\n", [](AntiXrayConfig& c) { c.max_block_height = -64; }},
      {"    max-block-height: 0x80\n", [](AntiXrayConfig& c) { c.max_block_height = 128; }},
      {"    max-block-height: 2147483648\n", [](AntiXrayConfig&) {}},
      {"    update-radius: 3\n", [](AntiXrayConfig& c) { c.update_radius = 3; }},
      {"    hidden-blocks: []\n", [](AntiXrayConfig& c) { c.hidden_blocks = {}; }},
      {"    hidden-blocks: stone\n", [](AntiXrayConfig&) {}},
      {"    hidden-blocks:\n    - stone\n    - 1\n    - '2'\n    - true\n    - {a: b}\n    - ~\n    - "
       "Gold_Ore\n",
       [](AntiXrayConfig& c) {
         c.hidden_blocks = {"stone", "2", "Gold_Ore"};
       }},
      {"    replacement-blocks: [stone, \"dirt\"]\n",
       [](AntiXrayConfig& c) {
         c.replacement_blocks = {"stone", "dirt"};
       }},
  };
  for (const auto& [lines, change] : cases) {
    SCOPED_TRACE(lines);
    write_section(lines);
    AntiXrayConfig expected = default_anti_xray_config();
    // The main file exists and no Nether file turns the protection on, so it reads as off whatever
    // the default.
    expected.protect_nether = false;
    change(expected);
    EXPECT_EQ(must(read_anti_xray_config("alpha")).config, expected);
  }
}

TEST_F(AntiXrayRead, FindsTheLayoutAndWhetherEngineMode3MayBeChosen) {
  struct Case {
    std::string version;
    std::string main_file;
    std::string main_text;
    std::string layout;
    bool supports_mode_3;
  };
  // A file under config makes the layout modern even for 1.18.2. For 1.21.4 mode 3 is offered only
  // when the file already uses it, while 26.1 has it without a file. 24w14a is no release number
  // to compare and is treated as modern. The plus sign does not keep +26 from being read as 26.
  const Case cases[] = {
      {"1.18.2", "", "", "legacy", false},
      {"1.18.2", "paper.yml", "verbose: false\n", "legacy", false},
      {"1.18.2", "config/paper-world-defaults.yml", "_version: 28\n", "modern", false},
      {"1.19", "", "", "modern", false},
      {"24w14a", "", "", "modern", false},
      {"24w14a", "config/paper-world-defaults.yml", "anticheat:\n  anti-xray:\n    engine-mode: 3\n",
       "modern", true},
      {"1.21.4", "config/paper-world-defaults.yml", "_version: 30\n", "modern", false},
      {"1.21.4", "config/paper-world-defaults.yml", "anticheat:\n  anti-xray:\n    engine-mode: 3\n",
       "modern", true},
      {"26.1", "", "", "modern", true},
      {"+26", "", "", "modern", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + " " + c.main_file);
    // Each case needs a folder of its own: a main file left by the case before would change the
    // layout and exists.
    const Sandbox sandbox;
    std::ignore = sandbox.add_server("alpha", "purpur", c.version);
    if (!c.main_file.empty()) sandbox.write("servers/alpha/" + c.main_file, c.main_text);

    const AntiXrayStatus status = must(read_anti_xray_config("alpha"));
    EXPECT_TRUE(status.supported);
    EXPECT_EQ(status.layout, c.layout);
    EXPECT_EQ(status.supports_engine_mode3, c.supports_mode_3);
    EXPECT_EQ(status.exists, !c.main_file.empty());
    EXPECT_EQ(status.backup_path, std::nullopt);
    const std::string expected_file = c.layout == "legacy" ? "paper.yml" : "config/paper-world-defaults.yml";
    EXPECT_EQ(status.config_path, sandbox.path("servers/alpha/" + expected_file).string());
    EXPECT_EQ(
        status.message,
        c.main_file.empty()
            ? "아직 Paper 설정 파일이 없습니다. 저장하면 안전한 기본 설정 파일을 만듭니다."
            : Path(expected_file).make_preferred().string() + " 설정에서 안티 엑스레이 값을 불러왔습니다.");
    EXPECT_EQ(status.config.protect_nether, c.main_file.empty());
  }
}

TEST_F(AntiXrayRead, ACoreOutsidePaperFamilyIsUnsupported) {
  add_server("1.21.1", "fabric");
  // This section would turn the protection on, yet the config below stays at its defaults, since
  // the file of such a core is not taken into account.
  sandbox_.write(k_defaults_file, "anticheat:\n  anti-xray:\n    enabled: true\n");
  const AntiXrayStatus status = must(read_anti_xray_config("alpha"));
  EXPECT_EQ(status,
            (AntiXrayStatus{.supported = false,
                            .layout = "unsupported",
                            .config = default_anti_xray_config(),
                            .message = "Fabric 코어는 Paper 내장 안티 엑스레이 자동 설정 대상이 아닙니다."}));
  EXPECT_EQ(error_of(open_anti_xray_config("alpha")),
            "현재 서버 코어에는 Paper 안티 엑스레이 설정 파일이 없습니다.");
  EXPECT_EQ(error_of(read_anti_xray_config("nobody")), "서버를 찾을 수 없습니다.");
}

TEST_F(AntiXrayRead, TakesTheNetherFromWhereverItsFileIs) {
  struct Case {
    std::string version;
    std::vector<std::pair<std::string, std::string>> files;
    bool protect_nether;
  };
  const std::string on = "anticheat:\n  anti-xray:\n    enabled: true\n";
  const std::string off = "anticheat:\n  anti-xray:\n    enabled: false\n";
  // Under realm/dimensions/minecraft the Nether has its own folder, and that one wins over
  // realm_nether. In the second case that folder tree exists with the End alone, so the enabled
  // realm_nether file does not count. With no such tree realm_nether is used, even for 26.1. A
  // quoted 'true' is a string and turns nothing on.
  const Case cases[] = {
      {"1.21.4",
       {{"realm/dimensions/minecraft/the_nether/paper-world.yml", on}, {"realm_nether/paper-world.yml", off}},
       true},
      {"1.21.4",
       {{"realm/dimensions/minecraft/the_end/paper-world.yml", on}, {"realm_nether/paper-world.yml", on}},
       false},
      {"26.1", {{"realm_nether/paper-world.yml", on}}, true},
      {"26.1", {{"realm_nether/paper-world.yml", off}}, false},
      {"1.21.4",
       {{"realm_nether/paper-world.yml", "anticheat:\n  anti-xray:\n    enabled: 'true'\n"}},
       false},
      {"1.21.4", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + " " + (c.files.empty() ? "" : c.files[0].first));
    const Sandbox sandbox;
    std::ignore = sandbox.add_server("alpha", "paper", c.version);
    sandbox.write("servers/alpha/server.properties", "#x\nlevel-name=realm\n");
    sandbox.write(k_defaults_file, "_version: 30\n");
    for (const auto& [file, text] : c.files) sandbox.write("servers/alpha/" + file, text);
    EXPECT_EQ(must(read_anti_xray_config("alpha")).config.protect_nether, c.protect_nether);
  }
}

TEST_F(AntiXrayRead, FailsOnDamagedFilesAndUnsafeWorldNames) {
  add_server("1.21.4");
  const std::string main_path = sandbox_.path(k_defaults_file).string();
  // Two documents in one file are refused like broken syntax. The last text has a lone byte E9,
  // which is not valid UTF-8, so it fails as unreadable before any parsing.
  const std::pair<std::string, std::string> cases[] = {
      {"anticheat: [1\n", main_path + " YAML 형식이 올바르지 않습니다: "},
      {"a: 1\n---\nb: 2\n", main_path + " YAML 형식이 올바르지 않습니다: "},
      {"- a\n- b\n", main_path + " YAML 최상위 값이 객체가 아닙니다."},
      {"caf\xe9: 1\n", main_path + " 파일을 읽지 못했습니다: "},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    sandbox_.write(k_defaults_file, text);
    EXPECT_THAT(error_of(read_anti_xray_config("alpha")), testing::StartsWith(error));
  }

  // A file with comments alone has no top value and counts as empty, not as damaged.
  sandbox_.write(k_defaults_file, "# only a comment\n");
  EXPECT_TRUE(must(read_anti_xray_config("alpha")).exists);
  // Damage in the Nether's file fails the whole read, and the message names that file.
  sandbox_.write("servers/alpha/world_nether/paper-world.yml", "anticheat: {\n");
  EXPECT_THAT(error_of(read_anti_xray_config("alpha")),
              HasSubstr((Path("world_nether") / "paper-world.yml").string() + " YAML 형식이"));

  // This name would lead out of the server's folder, so it is refused; a blank one below becomes
  // "world".
  sandbox_.write("servers/alpha/server.properties", "level-name=../other\n");
  EXPECT_EQ(error_of(read_anti_xray_config("alpha")), "월드 이름이 안전하지 않습니다.");
  sandbox_.write("servers/alpha/server.properties", "level-name=  \n");
  EXPECT_EQ(must(read_level_name(sandbox_.path("servers/alpha"))), "world");
}

TEST_F(AntiXrayRead, OpensTheMainFileOrElseItsNewFolder) {
  const FakeOpener opener(sandbox_);
  add_server("1.21.4");
  // With no main file yet, its folder is made and opened; once the file is there, the file is.
  must(open_anti_xray_config("alpha"));
  EXPECT_TRUE(is_folder(sandbox_.path("servers/alpha/config")));
  sandbox_.write(k_defaults_file, "");
  must(open_anti_xray_config("alpha"));

  // The second sandbox takes over as the place where servers are looked up, while the first opener
  // still records. The legacy layout has no config folder, so the server's own folder is opened.
  const Sandbox legacy;
  std::ignore = legacy.add_server("beta", "folia", "1.17.1");
  must(open_anti_xray_config("beta"));
  EXPECT_TRUE(wait_for([&] { return opener.opened().size() == 3; }));
  EXPECT_THAT(opener.opened(), testing::UnorderedElementsAre(sandbox_.path("servers/alpha/config").string(),
                                                             sandbox_.path(k_defaults_file).string(),
                                                             legacy.path("servers/beta").string()));
}

}  // namespace
}  // namespace emberkeep::test
