#pragma once

#include <string>
#include <string_view>

#include <yaml-cpp/yaml.h>

// Scalars written into YAML by hand, and the tree nodes that they parse back to.
namespace emberkeep {

/// `text` without blanks and tabs at either end.
[[nodiscard]] std::string_view trim_blanks(std::string_view text);

/// `text` between double quotes, escaped so that it reads back unchanged.
[[nodiscard]] std::string double_quoted_yaml(std::string_view text);

/// `text` as a value that reads back as this text: unquoted where that is safe, else double-quoted.
[[nodiscard]] std::string yaml_text_value(std::string_view text);

/// A mapping key, unquoted where that is safe, else double-quoted.
[[nodiscard]] std::string yaml_key_text(std::string_view key);

/// The nodes that `yaml_text_value` and `yaml_key_text` parse back to.
[[nodiscard]] YAML::Node yaml_text_node(std::string_view text);
[[nodiscard]] YAML::Node yaml_key_node(std::string_view key);

/// A plain scalar node, as an unquoted boolean or number parses.
[[nodiscard]] YAML::Node yaml_plain_node(std::string_view text);

}  // namespace emberkeep
