/*
 * Reads one anti-xray section of a YAML document into an AntiXrayConfig and writes one back.
 * Reading goes key by key and falls back to the default where a value is missing or does not fit.
 * Writing builds a list of settings that carry each new value twice, as a YAML node and as text,
 * and one shared routine applies both forms, so that the document's tree and text stay alike.
 * Block ids are meant to be normalized before they are validated.
 */
#include "commands/settings/anti_xray_settings.h"

#include <algorithm>
#include <limits>
#include <set>

#include "commands/models/text.h"
#include "commands/settings/yaml_scalar_text.h"
#include "commands/settings/yaml_text_edit.h"
#include "commands/settings/yaml_values.h"

namespace emberkeep {
namespace {

using Ids = std::vector<std::string>;

const Ids k_default_hidden_blocks = {
    "chest",
    "coal_ore",
    "deepslate_coal_ore",
    "copper_ore",
    "deepslate_copper_ore",
    "raw_copper_block",
    "diamond_ore",
    "deepslate_diamond_ore",
    "emerald_ore",
    "deepslate_emerald_ore",
    "gold_ore",
    "deepslate_gold_ore",
    "iron_ore",
    "deepslate_iron_ore",
    "raw_iron_block",
    "lapis_ore",
    "deepslate_lapis_ore",
    "redstone_ore",
    "deepslate_redstone_ore",
};
// For engine mode 1, which gets no replacement blocks in the Nether.
const Ids k_nether_hidden_blocks_mode_1 = {"ancient_debris", "nether_gold_ore", "nether_quartz_ore"};
// For every engine mode other than 1, together with the replacement blocks below.
const Ids k_nether_hidden_blocks = {
    "ancient_debris", "bone_block",      "glowstone",         "magma_block",
    "nether_bricks",  "nether_gold_ore", "nether_quartz_ore", "polished_blackstone_bricks"};
const Ids k_nether_replacement_blocks = {"basalt",     "blackstone", "gravel",
                                         "netherrack", "soul_sand",  "soul_soil"};

// The value if T can hold it, else none, so that the cast never wraps: 256 for a uint8_t gives
// none, not 0.
template <typename T>
std::optional<T> in_range(std::optional<int64_t> value) {
  if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
    return std::nullopt;
  return static_cast<T>(*value);
}

// Upper case is refused, so "Stone" passes only after normalize_block_ids has made it "stone". The
// colon admits a namespace, as in "minecraft:stone".
bool is_block_id_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' || c == '_';
}

YAML::Node bool_node(bool value) {
  return yaml_plain_node(value ? "true" : "false");
}

YAML::Node int_node(int64_t value) {
  return yaml_plain_node(std::to_string(value));
}

YAML::Node list_node(const Ids& ids) {
  // The explicit type makes an empty list an empty sequence; a default-constructed node would be
  // null.
  YAML::Node list(YAML::NodeType::Sequence);
  for (const std::string& id : ids) list.push_back(yaml_text_node(id));
  return list;
}

/// A key's new value in the tree and in the text.
struct Setting {
  std::string key;
  YAML::Node node;
  // One string for a scalar, a list of strings for a list.
  YamlAssignment::Value text;
};

Setting scalar_setting(std::string key, YAML::Node node) {
  // Copied out before the node is moved into the result.
  std::string text = node.Scalar();
  return {std::move(key), std::move(node), std::move(text)};
}

Setting list_setting(std::string key, const Ids& ids) {
  Ids texts;
  for (const std::string& id : ids) texts.push_back(yaml_text_value(id));
  return {std::move(key), list_node(ids), std::move(texts)};
}

// Finding or creating the section comes first, so a failure there returns before any setting is
// applied.
Result<> apply_settings(YamlDocument& document, std::span<const std::string> keys,
                        const std::vector<Setting>& settings) {
  // A YAML::Node is a handle to shared data, so what is set through it shows in the document's
  // tree.
  EK_TRY_ASSIGN(YAML::Node section, yaml_mapping_at_or_create(document, keys));
  for (const Setting& setting : settings) {
    // force_insert appends without looking for the key, so it is used only when the key is absent;
    // otherwise the section would hold the key twice.
    if (yaml_value_at(section, setting.key)) {
      section[setting.key] = setting.node;
    } else {
      section.force_insert(yaml_key_node(setting.key), setting.node);
    }
    // Each edit starts from the text that the previous one left. A document without text gets only
    // its tree changed.
    if (document.text) document.text = edit_yaml_text(*document.text, keys, {setting.key, setting.text});
  }
  return {};
}

}  // namespace

AntiXrayConfig default_anti_xray_config() {
  return {.enabled = false,
          .engine_mode = 1,
          .max_block_height = 64,
          .update_radius = 2,
          .lava_obscures = false,
          .use_permission = false,
          .protect_nether = true,
          .hidden_blocks = k_default_hidden_blocks,
          .replacement_blocks = {}};
}

// A missing or unfit key gives the default, not the value that `config` came with. Numbers are
// checked only against their field's type: an engine-mode of 7 is taken as 7, while 300 does not
// fit uint8_t and becomes 1.
AntiXrayConfig anti_xray_from_section(AntiXrayConfig config, const YAML::Node& section) {
  const AntiXrayConfig defaults = default_anti_xray_config();
  config.enabled = yaml_get_bool(section, "enabled").value_or(defaults.enabled);
  config.engine_mode = in_range<uint8_t>(yaml_get_int(section, "engine-mode")).value_or(defaults.engine_mode);
  config.max_block_height =
      in_range<int32_t>(yaml_get_int(section, "max-block-height")).value_or(defaults.max_block_height);
  config.update_radius =
      in_range<uint8_t>(yaml_get_int(section, "update-radius")).value_or(defaults.update_radius);
  config.lava_obscures = yaml_get_bool(section, "lava-obscures").value_or(defaults.lava_obscures);
  config.use_permission = yaml_get_bool(section, "use-permission").value_or(defaults.use_permission);
  config.hidden_blocks = yaml_get_string_list(section, "hidden-blocks").value_or(defaults.hidden_blocks);
  config.replacement_blocks =
      yaml_get_string_list(section, "replacement-blocks").value_or(defaults.replacement_blocks);
  return config;
}

Ids normalize_block_ids(const Ids& ids) {
  Ids normalized;
  std::set<std::string> seen;
  for (const std::string& id : ids) {
    std::string cleaned = to_ascii_lower(trim(id));
    // The set keeps its own copy, so `cleaned` can still be moved. "Stone", " stone " and "" come
    // out as the single id "stone".
    if (!cleaned.empty() && seen.insert(cleaned).second) normalized.push_back(std::move(cleaned));
  }
  return normalized;
}

Result<> validate_block_ids(std::string_view label, const Ids& ids) {
  if (ids.size() > 256) return fail(std::string(label) + "은 최대 256개까지 입력할 수 있습니다.");
  for (const std::string& id : ids) {
    // Sizes count bytes, and exactly 128 is still accepted, as are exactly 256 ids. The first bad
    // id ends the check and is quoted in the message.
    if (id.size() > 128 || !std::ranges::all_of(id, is_block_id_character)) {
      return fail(std::string(label) + "에 올바르지 않은 블록 ID가 있습니다: " + id);
    }
  }
  return {};
}

AntiXrayConfig nether_anti_xray_config(const AntiXrayConfig& config) {
  AntiXrayConfig nether = config;
  // The Nether is on only when both flags are: with protection off, or the main switch off, it is
  // written as disabled.
  nether.enabled = config.enabled && config.protect_nether;
  // Fixed, whatever height the main section uses. Engine mode, update radius, lava and permission
  // settings stay as copied from `config`.
  nether.max_block_height = 128;
  if (config.engine_mode == 1) {
    nether.hidden_blocks = k_nether_hidden_blocks_mode_1;
    nether.replacement_blocks = {};
  } else {
    nether.hidden_blocks = k_nether_hidden_blocks;
    // Of the user's own hidden blocks only "air" carries over, and it goes to the front of the
    // Nether's list.
    if (std::ranges::find(config.hidden_blocks, "air") != config.hidden_blocks.end()) {
      nether.hidden_blocks.insert(nether.hidden_blocks.begin(), "air");
    }
    nether.replacement_blocks = k_nether_replacement_blocks;
  }
  return nether;
}

Result<> write_anti_xray_section(YamlDocument& document, std::span<const std::string> keys,
                                 const AntiXrayConfig& config) {
  return apply_settings(document, keys,
                        {
                            scalar_setting("enabled", bool_node(config.enabled)),
                            scalar_setting("engine-mode", int_node(config.engine_mode)),
                            list_setting("hidden-blocks", config.hidden_blocks),
                            scalar_setting("lava-obscures", bool_node(config.lava_obscures)),
                            scalar_setting("max-block-height", int_node(config.max_block_height)),
                            list_setting("replacement-blocks", config.replacement_blocks),
                            scalar_setting("update-radius", int_node(config.update_radius)),
                            scalar_setting("use-permission", bool_node(config.use_permission)),
                        });
}

// The section's other keys keep their values. A section that did not exist is created with this
// one key.
Result<> disable_anti_xray_section(YamlDocument& document, std::span<const std::string> keys) {
  return apply_settings(document, keys, {scalar_setting("enabled", bool_node(false))});
}

}  // namespace emberkeep
