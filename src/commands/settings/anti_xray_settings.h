#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "commands/models/anti_xray_config.h"
#include "commands/settings/yaml_document.h"
#include "platform/result.h"

// The anti-xray settings in one section of Paper's YAML, and the rules for what may be saved.
namespace emberkeep {

/// Anti-xray off in engine mode 1 up to height 64, radius 2, the Nether protected, the usual ores hidden.
[[nodiscard]] AntiXrayConfig default_anti_xray_config();

/// `config` with every key of the section that holds a value of the right kind and range taken over.
/// `protect_nether` is left as it was.
[[nodiscard]] AntiXrayConfig anti_xray_from_section(AntiXrayConfig config, const YAML::Node& section);

/// Trimmed and lower-cased ids, without empty ones and repeats, in their first order.
[[nodiscard]] std::vector<std::string> normalize_block_ids(const std::vector<std::string>& ids);

/// Fails, naming `label`, for more than 256 ids or the first id that is no block id.
[[nodiscard]] Result<> validate_block_ids(std::string_view label, const std::vector<std::string>& ids);

/// The settings that the Nether gets alongside `config`.
[[nodiscard]] AntiXrayConfig nether_anti_xray_config(const AntiXrayConfig& config);

/// Sets the section's eight keys from `config`: present keys keep their place, missing ones are appended.
[[nodiscard]] Result<> write_anti_xray_section(YamlDocument& document, std::span<const std::string> keys,
                                               const AntiXrayConfig& config);

/// Sets only "enabled" of the section to false.
[[nodiscard]] Result<> disable_anti_xray_section(YamlDocument& document, std::span<const std::string> keys);

}  // namespace emberkeep
