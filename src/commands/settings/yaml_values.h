#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

// Reading values out of a parsed YAML tree. A scalar is taken as the YAML core schema resolves it: a quoted
// scalar is always text, an unquoted one a null, boolean, integer or float when it is written as one, and
// text otherwise. Other tags are looked through, except the standard ones, which decide.
namespace emberkeep {

enum class YamlScalarKind { null, boolean, integer, floating, text };

/// How the node resolves; none for a mapping or a sequence.
[[nodiscard]] std::optional<YamlScalarKind> yaml_scalar_kind(const YAML::Node& node);

/// The value of `key` in the mapping; none when the node is no mapping or lacks the key.
[[nodiscard]] std::optional<YAML::Node> yaml_value_at(const YAML::Node& mapping, std::string_view key);

/// The mapping reached by following `keys` from `root`, each step a mapping; none when one is missing.
[[nodiscard]] std::optional<YAML::Node> yaml_mapping_at(const YAML::Node& root,
                                                        std::span<const std::string> keys);

/// The boolean, integer or sequence under `key`; none when it is absent or of another kind. Of a sequence
/// only its text items are taken, in order.
[[nodiscard]] std::optional<bool> yaml_get_bool(const YAML::Node& mapping, std::string_view key);
[[nodiscard]] std::optional<int64_t> yaml_get_int(const YAML::Node& mapping, std::string_view key);
[[nodiscard]] std::optional<std::vector<std::string>> yaml_get_string_list(const YAML::Node& mapping,
                                                                           std::string_view key);

/// Whether `text`, written unquoted, would be read back as this same text (here and by YAML 1.1 readers,
/// which also take "yes", "on" and the like for booleans).
[[nodiscard]] bool reads_back_unquoted(std::string_view text);

}  // namespace emberkeep
