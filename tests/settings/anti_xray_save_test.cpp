/*
 * Saves anti-xray settings for a server in a throwaway folder and checks the files on disk, the
 * returned status and the error texts. Most tests put a YAML file in place, save a variant of
 * `k_saved`, then compare the file text or read it back, so reader and writer are checked against
 * each other. The save is expected to check the server, then the record, then copy existing files
 * to a backup folder, and only then write. Texts with a `_saved` ending are tied to the values in
 * `k_saved`: changing one means changing the other.
 */
#include "commands/settings/anti_xray_save.h"

#include <gmock/gmock.h>

#include <functional>

#include "commands/settings/anti_xray_read.h"
#include "commands/settings/anti_xray_settings.h"
#include "commands/settings/yaml_document.h"
#include "commands/settings/yaml_values.h"
#include "fixtures/support/sandbox.h"
#include "settings/paper_files.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

constexpr std::string_view k_defaults_file = "servers/alpha/config/paper-world-defaults.yml";
constexpr std::string_view k_dimension_nether =
    "servers/alpha/world/dimensions/minecraft/the_nether/paper-world.yml";
constexpr std::string_view k_dimension_end =
    "servers/alpha/world/dimensions/minecraft/the_end/paper-world.yml";

/// A record as the page sends it, with blanks, capitals and a repeat in the hidden list.
const AntiXrayConfig k_saved{.enabled = true,
                             .engine_mode = 2,
                             .max_block_height = 128,
                             .update_radius = 1,
                             .lava_obscures = true,
                             .use_permission = false,
                             .protect_nether = true,
                             .hidden_blocks = {" Diamond_Ore ", "gold_ore", "diamond_ore", ""},
                             .replacement_blocks = {"stone", "deepslate"}};

// Path of the anti-xray mapping from the root of a modern file; a legacy file nests it under
// `world-settings` and a world name instead.
const std::vector<std::string> k_modern_keys = {"anticheat", "anti-xray"};

// Gives the record as a save should hand it back. For `k_saved` the hidden list shrinks from four
// entries to {"diamond_ore", "gold_ore"}: blanks around ids go, capitals become small letters, the
// repeat and the empty id drop out, and the order of first appearance stays.
AntiXrayConfig cleaned(AntiXrayConfig config) {
  config.hidden_blocks = normalize_block_ids(config.hidden_blocks);
  config.replacement_blocks = normalize_block_ids(config.replacement_blocks);
  return config;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own empty
// sandbox and no files carry over.
class AntiXraySave : public testing::Test {
 protected:
  // The core and version decide what a save may do: "1.21.4" leads to the modern files, "1.16.5"
  // to the single legacy `paper.yml`. No Paper file is created here, so a test that needs one
  // writes it first.
  void add_server(const std::string& version, const std::string& core = "paper") {
    std::ignore = sandbox_.add_server("alpha", core, version);
  }

  /// Every file below the server folder with its content.
  [[nodiscard]] std::map<std::string, std::string> snapshot() const {
    // Keyed by file name, so two snapshots compare equal only when the set of files and every byte
    // in them agree. A new backup file alone is enough to make them differ.
    std::map<std::string, std::string> files;
    for (const std::string& file : sandbox_.files_in("servers/alpha")) {
      files[file] = sandbox_.read("servers/alpha/" + file);
    }
    return files;
  }

  // Makes the backup path relative to the server folder, so that a test can match it without
  // knowing where the sandbox lies.
  [[nodiscard]] std::string backup_folder(const AntiXrayStatus& status) const {
    return Path(status.backup_path.value_or("")).lexically_relative(sandbox_.path("servers/alpha")).string();
  }

  Sandbox sandbox_;
};

TEST_F(AntiXraySave, ChangesOnlyTheManagedLinesOfModernFiles) {
  add_server("1.21.4");
  sandbox_.write(k_defaults_file, k_modern_defaults);
  // Only the Nether has a file at the start. The End has none, which lets one save cover both
  // editing and creating.
  sandbox_.write(k_dimension_nether, k_modern_nether);

  const AntiXrayStatus status = must(save_anti_xray_config("alpha", k_saved));
  EXPECT_EQ(sandbox_.read(k_defaults_file), k_modern_defaults_saved);
  EXPECT_EQ(sandbox_.read(k_dimension_nether), k_modern_nether_saved);
  // The save created this file although nobody asked for the End: anti-xray is switched off there,
  // and the root holds `anticheat` and nothing else.
  const YamlDocument end = must(read_yaml_document(sandbox_.path(k_dimension_end)));
  EXPECT_EQ(yaml_get_bool(*yaml_mapping_at(end.root, k_modern_keys), "enabled"), false);
  EXPECT_EQ(end.root.size(), 1u);

  EXPECT_EQ(status.config, cleaned(k_saved));
  EXPECT_EQ(status.message, "안티 엑스레이 설정을 저장했습니다. 서버를 재시작하면 적용됩니다.");
  // The folder name is a date of eight digits and a time of six, down to the second.
  EXPECT_THAT(backup_folder(status), testing::MatchesRegex(R"(backups/config/anti-xray-[0-9]{8}-[0-9]{6})"));
  // Two copies and not three: the End file did not exist before the save, so there was nothing to
  // keep. The prefix tells the copies apart, since the dimension files share one file name.
  EXPECT_THAT(sandbox_.files_in(*status.backup_path),
              ElementsAre("nether-paper-world.yml", "paper-default-paper-world-defaults.yml"));
  // The copy must hold the text from before the save; taken after the write, it would be useless
  // for going back.
  EXPECT_EQ(sandbox_.read(*status.backup_path + "/paper-default-paper-world-defaults.yml"),
            k_modern_defaults);
  EXPECT_EQ(must(read_anti_xray_config("alpha")).config, cleaned(k_saved));
}

TEST_F(AntiXraySave, ChangesOnlyTheManagedLinesOfALegacyFile) {
  add_server("1.16.5");
  // The blanks and the carriage return around the level name must be trimmed. It yields the
  // section names `survival_nether` and `survival_the_end` in the expected text, and a stray blank
  // would lead to sections under other names.
  sandbox_.write("servers/alpha/server.properties", "level-name = survival \r\n");
  sandbox_.write("servers/alpha/paper.yml", k_legacy_paper);

  AntiXrayConfig config = k_saved;
  const AntiXrayStatus status = must(save_anti_xray_config("alpha", config));
  EXPECT_EQ(sandbox_.read("servers/alpha/paper.yml"), k_legacy_paper_saved);
  EXPECT_EQ(status.layout, "legacy");
  EXPECT_EQ(status.config, cleaned(k_saved));
  // A legacy server keeps all worlds in one file, so one copy covers the Nether and End sections
  // too.
  EXPECT_THAT(sandbox_.files_in(*status.backup_path), ElementsAre("paper-default-paper.yml"));

  // The second save edits the output of the first. Turning off Nether protection flips `enabled`
  // in that section, and the user's comment behind the value has to survive both rounds.
  config.protect_nether = false;
  EXPECT_FALSE(must(save_anti_xray_config("alpha", config)).config.protect_nether);
  EXPECT_THAT(sandbox_.read("servers/alpha/paper.yml"),
              HasSubstr("    anti-xray:\n      enabled: false # nether\n"));
}

TEST_F(AntiXraySave, RefusesBadSettingsInOrderBeforeTouchingAnyFile) {
  add_server("1.21.4");
  sandbox_.write(k_defaults_file, k_modern_defaults);
  // Taken once and compared after each refusal. As it covers the whole server folder, it also
  // proves that a refused save leaves no backup behind.
  const auto before = snapshot();
  using Change = std::function<void(AntiXrayConfig&)>;
  const std::string mode = "엔진 모드는 1, 2 또는 3만 사용할 수 있습니다.";
  const std::string mode_3 =
      "이 Minecraft 버전에서는 엔진 모드 3을 보장할 수 없습니다. 모드 1 또는 2를 선택하세요.";
  const std::string height = "적용 최고 높이는 16부터 320 사이의 16단위 값이어야 합니다.";
  const std::string radius = "블록 갱신 반경은 운영용 값인 1 또는 2만 사용할 수 있습니다.";
  const std::string chest =
      "엔진 모드 2 또는 3의 숨길 블록에는 상자·엔더 상자·스포너를 넣을 수 없습니다. 대체 대상 블록에 "
      "넣으세요.";
  // 257 ids is one more than allowed. They are all different because repeats could be dropped
  // before counting, which would bring the list under the limit.
  Texts many;
  for (int i = 0; i < 257; ++i) many.push_back("block_" + std::to_string(i));
  // Some rows break two rules to pin the order of the checks: mode 4 with height 0 reports the
  // mode, and bad ids in both lists report the hidden one. For the height, 100 lies in range but
  // is no multiple of 16, while 336 is 21 * 16 and lies above 320.
  const std::pair<Change, std::string> cases[] = {
      {[](AntiXrayConfig& c) { c.engine_mode = 0; }, mode},
      {[](AntiXrayConfig& c) { c.engine_mode = 4; }, mode},
      {[](AntiXrayConfig& c) { c.engine_mode = 3; }, mode_3},
      {[](AntiXrayConfig& c) { c.engine_mode = 4, c.max_block_height = 0; }, mode},
      {[](AntiXrayConfig& c) { c.max_block_height = 0; }, height},
      {[](AntiXrayConfig& c) { c.max_block_height = 100; }, height},
      {[](AntiXrayConfig& c) { c.max_block_height = 336; }, height},
      {[](AntiXrayConfig& c) { c.max_block_height = -16; }, height},
      {[](AntiXrayConfig& c) { c.update_radius = 0; }, radius},
      {[](AntiXrayConfig& c) { c.update_radius = 3; }, radius},
      {[&](AntiXrayConfig& c) { c.hidden_blocks = many; }, "숨길 블록은 최대 256개까지 입력할 수 있습니다."},
      {[](AntiXrayConfig& c) {
         // The first id is fine, so the message has to name the offending one and not just the
         // head of the list.
         c.hidden_blocks = {"stone", "diamond ore"};
       },
       "숨길 블록에 올바르지 않은 블록 ID가 있습니다: diamond ore"},
      {[](AntiXrayConfig& c) { c.hidden_blocks = {"다이아"}; },
       "숨길 블록에 올바르지 않은 블록 ID가 있습니다: 다이아"},
      {[](AntiXrayConfig& c) { c.hidden_blocks = {std::string(129, 'a')}; },
       "숨길 블록에 올바르지 않은 블록 ID가 있습니다: " + std::string(129, 'a')},
      {[](AntiXrayConfig& c) { c.hidden_blocks = {"bad id"}, c.replacement_blocks = {"also bad"}; },
       "숨길 블록에 올바르지 않은 블록 ID가 있습니다: bad id"},
      {[&](AntiXrayConfig& c) { c.replacement_blocks = many; },
       "대체 대상 블록은 최대 256개까지 입력할 수 있습니다."},
      {[](AntiXrayConfig& c) { c.replacement_blocks = {"stone!"}; },
       "대체 대상 블록에 올바르지 않은 블록 ID가 있습니다: stone!"},
      {[](AntiXrayConfig& c) {
         // Blank entries vanish in cleaning, so this list counts as empty, which is refused
         // because `k_saved` is enabled.
         c.hidden_blocks = {" ", ""};
       },
       "안티 엑스레이를 켜려면 숨길 블록을 하나 이상 입력하세요."},
      {[](AntiXrayConfig& c) { c.replacement_blocks = {}; },
       "엔진 모드 2 또는 3은 대체 대상 블록이 하나 이상 필요합니다."},
      {[](AntiXrayConfig& c) { c.hidden_blocks.push_back(" CHEST"); }, chest},
      {[](AntiXrayConfig& c) {
         // Switching anti-xray off does not lift the ban on chests: the mode is still 2, and the
         // mode is what counts. The default hidden list therefore cannot be saved with mode 2 as
         // it stands.
         c.enabled = false, c.hidden_blocks = default_anti_xray_config().hidden_blocks;
       },
       chest},
      {[](AntiXrayConfig& c) { c.engine_mode = 2, c.hidden_blocks = {"spawner"}; }, chest},
      {[](AntiXrayConfig& c) { c.hidden_blocks = {"ender_chest"}; }, chest},
  };
  // Each row starts from a fresh copy of the valid record, so its change is the only reason for
  // the refusal.
  for (const auto& [change, text] : cases) {
    AntiXrayConfig config = k_saved;
    change(config);
    SCOPED_TRACE(text);
    EXPECT_EQ(error_of(save_anti_xray_config("alpha", config)), text);
    EXPECT_EQ(snapshot(), before);
  }

  // Both ends of the height range are allowed, and an id may hold a namespace colon, a hyphen, a
  // dot and an underscore. These ids are clean already, so the result must equal the input without
  // `cleaned`.
  AntiXrayConfig accepted = k_saved;
  for (const int top : {16, 320}) {
    accepted.max_block_height = top;
    accepted.hidden_blocks = {"minecraft:diamond_ore", "a-b.c_d"};
    EXPECT_EQ(must(save_anti_xray_config("alpha", accepted)).config, accepted);
  }
  // Mode 1 drops two demands at once: a chest may be hidden, and the replacement list may be
  // empty. The message also changes when the record is off.
  accepted.enabled = false;
  accepted.engine_mode = 1;
  accepted.hidden_blocks = {"chest"};
  accepted.replacement_blocks = {};
  EXPECT_EQ(must(save_anti_xray_config("alpha", accepted)).message,
            "안티 엑스레이를 껐습니다. 서버를 재시작하면 적용됩니다.");
}

TEST_F(AntiXraySave, AllowsEngineMode3OnlyWhereItIsKnownToWork) {
  struct Case {
    std::string version;
    std::string main_text;
    bool accepted;
  };
  // Mode 3 passes on 26.1 by version alone. On 1.21.4 it passes only if the main file already uses
  // it, so a user who chose it by hand can go on saving. On 1.16.5 even that does not help.
  const Case cases[] = {
      {"1.21.4", "", false},
      {"1.21.4", "anticheat:\n  anti-xray:\n    engine-mode: 3\n", true},
      {"26.1", "", true},
      {"1.16.5", "", false},
      {"1.16.5", "world-settings:\n  default:\n    anti-xray:\n      engine-mode: 3\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + " " + c.main_text);
    // Each row needs a sandbox of its own. With the fixture's shared one, the file with mode 3
    // from the second row would still be there and could decide a later row.
    const Sandbox sandbox;
    std::ignore = sandbox.add_server("alpha", "paper", c.version);
    const bool legacy = c.version == "1.16.5";
    if (!c.main_text.empty()) {
      sandbox.write(legacy ? "servers/alpha/paper.yml" : std::string(k_defaults_file), c.main_text);
    }
    AntiXrayConfig config = k_saved;
    config.engine_mode = 3;
    const Result<AntiXrayStatus> saved = save_anti_xray_config("alpha", config);
    EXPECT_EQ(saved.has_value(), c.accepted) << error_of(saved);
    // A failed EXPECT does not end the test, so the value is read only when there is one.
    if (saved) {
      EXPECT_EQ(saved->config.engine_mode, 3);
    }
  }
}

TEST_F(AntiXraySave, RefusesCoresOutsidePaperFamily) {
  // `k_saved` is accepted on Paper in the other tests, so the core is the only cause of the first
  // refusal. An unknown server name gets a different error, and neither call may create a file.
  add_server("1.21.1", "fabric");
  EXPECT_EQ(error_of(save_anti_xray_config("alpha", k_saved)),
            "안티 엑스레이 자동 설정은 Paper, Purpur, Folia 서버에서만 지원합니다.");
  EXPECT_EQ(error_of(save_anti_xray_config("nobody", k_saved)), "서버를 찾을 수 없습니다.");
  EXPECT_THAT(sandbox_.files_in("servers/alpha"), IsEmpty());
}

TEST_F(AntiXraySave, WritesAFlowStyleSectionOutWholeAndKeepsQuotedTextAndTags) {
  add_server("1.21.4");
  // A section in braces on one line cannot be changed line by line, so the save writes the whole
  // document anew. That costs the comments but must not cost the meaning: quoted "true" and
  // 'false' have to stay text, and the tags have to stay on their values.
  sandbox_.write(k_defaults_file,
                 "# comments go with the fallback\n"
                 "anticheat: {anti-xray: {enabled: false, engine-mode: 1}, other: \"true\"}\n"
                 "chunks:\n  delay: !!int 10\n  label: !custom 'x'\n  flag: 'false'\n");
  AntiXrayConfig config = k_saved;
  // Ids that look like a boolean or a number; they must come back as the same text after writing
  // and reading.
  config.hidden_blocks = {"true", "1", "on", "stone"};
  const AntiXrayStatus status = must(save_anti_xray_config("alpha", config));
  EXPECT_EQ(status.config, config);

  const std::string text = sandbox_.read(k_defaults_file);
  // No "#" anywhere shows that the document really was written anew; a line edit would have kept
  // the first line.
  EXPECT_THAT(text, testing::Not(HasSubstr("#")));
  const YamlDocument written = must(read_yaml_document(sandbox_.path(k_defaults_file)));
  const YAML::Node& root = written.root;
  // Losing the quotes here would turn the user's text into a boolean without any error.
  EXPECT_EQ(yaml_scalar_kind(root["anticheat"]["other"]), YamlScalarKind::text);
  EXPECT_EQ(yaml_scalar_kind(root["chunks"]["flag"]), YamlScalarKind::text);
  // yaml-cpp reports the short form `!!int` as its full tag name, while the local tag `!custom`
  // stays as written.
  EXPECT_EQ(root["chunks"]["delay"].Tag(), "tag:yaml.org,2002:int");
  EXPECT_EQ(root["chunks"]["label"].Tag(), "!custom");
  Texts keys;
  // The two keys that were there come first, and the six added ones follow in alphabetical order.
  for (const auto& entry : root["anticheat"]["anti-xray"]) keys.push_back(entry.first.Scalar());
  EXPECT_THAT(keys, ElementsAre("enabled", "engine-mode", "hidden-blocks", "lava-obscures",
                                "max-block-height", "replacement-blocks", "update-radius", "use-permission"));
}

TEST_F(AntiXraySave, QuotesBlockIdsThatWouldReadAsOtherValues) {
  add_server("1.21.4");
  sandbox_.write(k_defaults_file, k_modern_defaults);
  AntiXrayConfig config = k_saved;
  // Five of these would read as a boolean, a number or null if written bare, so they get quotes.
  // `minecraft:stone` needs none, since a colon without a blank behind it does not start a mapping
  // value.
  config.hidden_blocks = {"true", "1", "on", "null", "1e3", "minecraft:stone"};
  EXPECT_EQ(must(save_anti_xray_config("alpha", config)).config.hidden_blocks, config.hidden_blocks);
  EXPECT_THAT(
      sandbox_.read(k_defaults_file),
      HasSubstr(
          "    hidden-blocks:\n    - \"true\"\n    - \"1\"\n    - \"on\"\n    - \"null\"\n    - \"1e3\"\n"
          "    - minecraft:stone\n"));
  // The surviving comment shows that the quoting was done by the line edit and not by writing the
  // whole document anew.
  EXPECT_THAT(sandbox_.read(k_defaults_file), HasSubstr("# Keep the comments."));
}

TEST_F(AntiXraySave, AValueInTheWayThatIsNoMappingFailsAfterTheBackupAndChangesNoFile) {
  add_server("1.21.4");
  sandbox_.write(k_defaults_file, "anticheat: off\n");
  // This file could be edited without trouble. It must still stay as it is, because a failure in
  // one file may not leave the others half saved.
  sandbox_.write(k_dimension_nether, "anticheat:\n  anti-xray:\n    enabled: true\n");
  auto before = snapshot();
  EXPECT_EQ(error_of(save_anti_xray_config("alpha", k_saved)),
            "YAML의 'anticheat' 항목이 객체가 아니어서 안전하게 수정할 수 없습니다.");
  auto after = snapshot();
  // `erase_if` returns how many entries it removed: the two backup copies, made before the
  // failure. With those taken out, the folder must match its earlier state.
  EXPECT_EQ(std::erase_if(after, [](const auto& file) { return file.first.starts_with("backups/config/"); }),
            2u);
  EXPECT_EQ(after, before);

  // The same failure one level deeper: `anticheat` is a mapping now, and the message names the
  // inner key that is in the way.
  sandbox_.write(k_defaults_file, "anticheat:\n  anti-xray: [1]\n");
  EXPECT_EQ(error_of(save_anti_xray_config("alpha", k_saved)),
            "YAML의 'anti-xray' 항목이 객체가 아니어서 안전하게 수정할 수 없습니다.");
}

TEST_F(AntiXraySave, CreatesMissingFilesOnlyWhereTheyAreNeeded) {
  add_server("1.21.4");
  AntiXrayConfig off = k_saved;
  // With anti-xray off, files for the Nether and the End would change nothing, so only the main
  // file is created. No file existed, hence no backup path.
  off.enabled = false;
  AntiXrayStatus status = must(save_anti_xray_config("alpha", off));
  EXPECT_EQ(status.backup_path, std::nullopt);
  EXPECT_THAT(sandbox_.files_in("servers/alpha"), ElementsAre("config/paper-world-defaults.yml"));
  // The record asked for Nether protection, but the status reports what is in force after the
  // save, and with everything off that is none.
  EXPECT_FALSE(status.config.protect_nether);
  // The expected status borrows the layout, path and settings from the save, so this checks that a
  // later read agrees with it. The message shows the path with the platform's own separator.
  EXPECT_EQ(must(read_anti_xray_config("alpha")),
            (AntiXrayStatus{status.supported, status.layout, status.config_path, true, false, std::nullopt,
                            status.config,
                            Path("config/paper-world-defaults.yml").make_preferred().string() +
                                " 설정에서 안티 "
                                "엑스레이 값을 불러왔습니다."}));

  // Back to a server without any Paper file, so the next save has to create all three.
  std::ignore = remove_tree(sandbox_.path("servers/alpha/config"));
  AntiXrayConfig on = k_saved;
  // Mode 1 accepts the empty replacement list.
  on.engine_mode = 1;
  on.replacement_blocks = {};
  status = must(save_anti_xray_config("alpha", on));
  EXPECT_EQ(status.backup_path, std::nullopt);
  // There is no `world/dimensions` folder here, so the files go to `world_nether` and
  // `world_the_end`. In the first test that folder exists and the missing End file is created
  // inside it.
  EXPECT_THAT(sandbox_.files_in("servers/alpha"),
              ElementsAre("config/paper-world-defaults.yml", "world_nether/paper-world.yml",
                          "world_the_end/paper-world.yml"));
  const YAML::Node nether =
      must(read_yaml_document(sandbox_.path("servers/alpha/world_nether/paper-world.yml"))).root;
  // Reading the section over the defaults and getting the same record back shows that the file
  // spells out what the Nether needs.
  EXPECT_EQ(anti_xray_from_section(default_anti_xray_config(), nether["anticheat"]["anti-xray"]),
            nether_anti_xray_config(cleaned(on)));
  // Mode 1 hides just these three Nether ores; the overworld's diamond and gold ore are not
  // carried over.
  EXPECT_EQ(nether_anti_xray_config(cleaned(on)).hidden_blocks,
            (Texts{"ancient_debris", "nether_gold_ore", "nether_quartz_ore"}));
  EXPECT_EQ(sandbox_.read("servers/alpha/world_the_end/paper-world.yml"),
            "anticheat:\n  anti-xray:\n    enabled: false\n");
  EXPECT_TRUE(status.config.protect_nether);
}

TEST_F(AntiXraySave, TheNetherGetsItsOwnLists) {
  AntiXrayConfig config = cleaned(k_saved);
  config.hidden_blocks = {"diamond_ore", "air"};
  // Protection off only clears `enabled`; the other values are still worked out, as the next
  // checks show.
  config.protect_nether = false;
  const AntiXrayConfig nether = nether_anti_xray_config(config);
  EXPECT_FALSE(nether.enabled);
  EXPECT_EQ(nether.max_block_height, 128);
  EXPECT_EQ(nether.hidden_blocks.front(), "air");
  // Nine is the eight blocks that mode 2 hides in the Nether plus "air", which is carried over
  // from the user's list. "diamond_ore" is not.
  EXPECT_EQ(nether.hidden_blocks.size(), 9u);
  EXPECT_EQ(nether.replacement_blocks,
            (Texts{"basalt", "blackstone", "gravel", "netherrack", "soul_sand", "soul_soil"}));
  EXPECT_EQ(nether.update_radius, config.update_radius);
  // Five entries become two: ids are trimmed and put in small letters before repeats are looked
  // for, so "STONE" and "stone " count as one.
  EXPECT_EQ(normalize_block_ids({" Diamond_Ore ", "diamond_ore", "", "STONE", "stone "}),
            (Texts{"diamond_ore", "stone"}));
}

TEST_F(AntiXraySave, EverySaveGetsABackupFolderOfItsOwn) {
  add_server("1.21.4");
  sandbox_.write(k_defaults_file, k_modern_defaults);
  // Both saves usually fall within the same second and would get the same folder name from the
  // clock. The second must not write over the first, or the user's original text would be lost.
  const std::string first = backup_folder(must(save_anti_xray_config("alpha", k_saved)));
  const std::string second = backup_folder(must(save_anti_xray_config("alpha", k_saved)));
  // Ends the test here if the names agree, since the checks below compare the contents of two
  // separate folders.
  ASSERT_NE(first, second);
  // Within one second the later folder counts on from the earlier one.
  if (second.starts_with(first)) {
    EXPECT_EQ(second, first + "(1)");
  }
  // Each folder holds the state just before its own save: the first has the user's text, the
  // second has what the first save wrote.
  EXPECT_EQ(sandbox_.read("servers/alpha/" + first + "/paper-default-paper-world-defaults.yml"),
            k_modern_defaults);
  EXPECT_EQ(sandbox_.read("servers/alpha/" + second + "/paper-default-paper-world-defaults.yml"),
            k_modern_defaults_saved);
}

TEST_F(AntiXraySave, ReplacesALeftoverTemporaryFileAndRestoresAPreviousCopy) {
  add_server("1.16.5");
  // Broken YAML on purpose: if a leftover temporary file were ever parsed or moved into place, the
  // test would fail.
  sandbox_.write("servers/alpha/.paper.yml.emberkeep.tmp", "half a file: [");
  sandbox_.write("servers/alpha/.paper.yml.emberkeep.previous", k_legacy_paper);
  sandbox_.write("servers/alpha/server.properties", "level-name=survival\n");

  // Only the previous copy is left, as after a save that stopped between two renames.
  EXPECT_TRUE(must(read_anti_xray_config("alpha")).exists);
  // Reading alone is enough to bring the file back under its real name; no save is needed for it.
  EXPECT_EQ(sandbox_.read("servers/alpha/paper.yml"), k_legacy_paper);
  // Now `paper.yml` exists, so a previous copy is out of date. The save must start from the real
  // file, or the result would be built from "stale: true".
  sandbox_.write("servers/alpha/.paper.yml.emberkeep.previous", "stale: true\n");
  must(save_anti_xray_config("alpha", k_saved));
  EXPECT_EQ(sandbox_.read("servers/alpha/paper.yml"), k_legacy_paper_saved);
  // Looks at the whole server folder, backups included: neither the temporary file nor the
  // previous copy may outlive a successful save.
  EXPECT_THAT(sandbox_.files_in("servers/alpha"),
              testing::Not(testing::Contains(testing::HasSubstr("emberkeep"))));
}

}  // namespace
}  // namespace emberkeep::test
