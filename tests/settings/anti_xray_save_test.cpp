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

const std::vector<std::string> k_modern_keys = {"anticheat", "anti-xray"};

AntiXrayConfig cleaned(AntiXrayConfig config) {
  config.hidden_blocks = normalize_block_ids(config.hidden_blocks);
  config.replacement_blocks = normalize_block_ids(config.replacement_blocks);
  return config;
}

class AntiXraySave : public testing::Test {
 protected:
  void add_server(const std::string& version, const std::string& core = "paper") {
    std::ignore = sandbox_.add_server("alpha", core, version);
  }

  /// Every file below the server folder with its content.
  [[nodiscard]] std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& file : sandbox_.files_in("servers/alpha")) {
      files[file] = sandbox_.read("servers/alpha/" + file);
    }
    return files;
  }

  [[nodiscard]] std::string backup_folder(const AntiXrayStatus& status) const {
    return Path(status.backup_path.value_or("")).lexically_relative(sandbox_.path("servers/alpha")).string();
  }

  Sandbox sandbox_;
};

TEST_F(AntiXraySave, ChangesOnlyTheManagedLinesOfModernFiles) {
  add_server("1.21.4");
  sandbox_.write(k_defaults_file, k_modern_defaults);
  sandbox_.write(k_dimension_nether, k_modern_nether);

  const AntiXrayStatus status = must(save_anti_xray_config("alpha", k_saved));
  EXPECT_EQ(sandbox_.read(k_defaults_file), k_modern_defaults_saved);
  EXPECT_EQ(sandbox_.read(k_dimension_nether), k_modern_nether_saved);
  const YamlDocument end = must(read_yaml_document(sandbox_.path(k_dimension_end)));
  EXPECT_EQ(yaml_get_bool(*yaml_mapping_at(end.root, k_modern_keys), "enabled"), false);
  EXPECT_EQ(end.root.size(), 1u);

  EXPECT_EQ(status.config, cleaned(k_saved));
  EXPECT_EQ(status.message, "안티 엑스레이 설정을 저장했습니다. 서버를 재시작하면 적용됩니다.");
  EXPECT_THAT(backup_folder(status), testing::MatchesRegex(R"(backups/config/anti-xray-[0-9]{8}-[0-9]{6})"));
  EXPECT_THAT(sandbox_.files_in(*status.backup_path),
              ElementsAre("nether-paper-world.yml", "paper-default-paper-world-defaults.yml"));
  EXPECT_EQ(sandbox_.read(*status.backup_path + "/paper-default-paper-world-defaults.yml"),
            k_modern_defaults);
  EXPECT_EQ(must(read_anti_xray_config("alpha")).config, cleaned(k_saved));
}

TEST_F(AntiXraySave, ChangesOnlyTheManagedLinesOfALegacyFile) {
  add_server("1.16.5");
  sandbox_.write("servers/alpha/server.properties", "level-name = survival \r\n");
  sandbox_.write("servers/alpha/paper.yml", k_legacy_paper);

  AntiXrayConfig config = k_saved;
  const AntiXrayStatus status = must(save_anti_xray_config("alpha", config));
  EXPECT_EQ(sandbox_.read("servers/alpha/paper.yml"), k_legacy_paper_saved);
  EXPECT_EQ(status.layout, "legacy");
  EXPECT_EQ(status.config, cleaned(k_saved));
  EXPECT_THAT(sandbox_.files_in(*status.backup_path), ElementsAre("paper-default-paper.yml"));

  config.protect_nether = false;
  EXPECT_FALSE(must(save_anti_xray_config("alpha", config)).config.protect_nether);
  EXPECT_THAT(sandbox_.read("servers/alpha/paper.yml"),
              HasSubstr("    anti-xray:\n      enabled: false # nether\n"));
}

}  // namespace
}  // namespace emberkeep::test
