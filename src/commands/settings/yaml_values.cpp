#include "commands/settings/yaml_values.h"

#include <algorithm>
#include <array>

#include "commands/models/text.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_standard_tag = "tag:yaml.org,2002:";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool all_of(std::string_view text, auto predicate) {
  return !text.empty() && std::ranges::all_of(text, predicate);
}

bool is_null_text(std::string_view text) {
  return text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL";
}

bool is_bool_text(std::string_view text) {
  constexpr std::array k_words{"true", "True", "TRUE", "false", "False", "FALSE"};
  return std::ranges::find(k_words, text) != k_words.end();
}

std::optional<int64_t> integer_of(std::string_view text) {
  const auto number_in = [](std::string_view digits, int base) -> std::optional<int64_t> {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
  };
  if (text.starts_with("0x")) return number_in(text.substr(2), 16);
  if (text.starts_with("0o")) return number_in(text.substr(2), 8);
  std::string_view digits = text;
  if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
  if (!all_of(digits, is_digit)) return std::nullopt;
  return parse_integer<int64_t>(text);
}

bool is_integer_text(std::string_view text) {
  if (text.starts_with("0x")) return all_of(text.substr(2), [](char c) { return std::isxdigit(c) != 0; });
  if (text.starts_with("0o")) return all_of(text.substr(2), [](char c) { return c >= '0' && c <= '7'; });
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  return all_of(text, is_digit);
}

bool is_float_text(std::string_view text) {
  constexpr std::array k_words{".inf", ".Inf", ".INF", ".nan", ".NaN", ".NAN"};
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  if (std::ranges::find(k_words, text) != k_words.end()) return true;
  const size_t exponent = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, exponent);
  if (exponent != std::string_view::npos) {
    std::string_view power = text.substr(exponent + 1);
    if (power.starts_with('+') || power.starts_with('-')) power.remove_prefix(1);
    if (!all_of(power, is_digit)) return false;
  }
  const size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : mantissa.substr(point + 1);
  const auto digits = [](std::string_view part) { return std::ranges::all_of(part, is_digit); };
  return digits(whole) && digits(fraction) && !(whole.empty() && fraction.empty());
}

YamlScalarKind plain_kind(std::string_view text) {
  if (is_null_text(text)) return YamlScalarKind::null;
  if (is_bool_text(text)) return YamlScalarKind::boolean;
  if (is_integer_text(text)) return YamlScalarKind::integer;
  if (is_float_text(text)) return YamlScalarKind::floating;
  return YamlScalarKind::text;
}

}  // namespace

std::optional<YamlScalarKind> yaml_scalar_kind(const YAML::Node& node) {
  if (node.IsNull()) return YamlScalarKind::null;
  if (!node.IsScalar()) return std::nullopt;
  const std::string& tag = node.Tag();
  if (tag == "!") return YamlScalarKind::text;
  if (tag.starts_with(k_standard_tag)) {
    const std::string_view name = std::string_view(tag).substr(k_standard_tag.size());
    if (name == "str") return YamlScalarKind::text;
    if (name == "bool" && is_bool_text(node.Scalar())) return YamlScalarKind::boolean;
    if (name == "int" && is_integer_text(node.Scalar())) return YamlScalarKind::integer;
    if (name == "float" && (is_float_text(node.Scalar()) || is_integer_text(node.Scalar()))) {
      return YamlScalarKind::floating;
    }
    if (name == "null" && is_null_text(node.Scalar())) return YamlScalarKind::null;
  }
  return plain_kind(node.Scalar());
}

std::optional<YAML::Node> yaml_value_at(const YAML::Node& mapping, std::string_view key) {
  if (!mapping.IsMap()) return std::nullopt;
  for (auto entry = mapping.begin(); entry != mapping.end(); ++entry) {
    if (entry->first.IsScalar() && entry->first.Scalar() == key) return entry->second;
  }
  return std::nullopt;
}

std::optional<YAML::Node> yaml_mapping_at(const YAML::Node& root, std::span<const std::string> keys) {
  if (!root.IsMap()) return std::nullopt;
  YAML::Node current = root;
  for (const std::string& key : keys) {
    std::optional<YAML::Node> value = yaml_value_at(current, key);
    if (!value || !value->IsMap()) return std::nullopt;
    current.reset(*value);
  }
  return current;
}

std::optional<bool> yaml_get_bool(const YAML::Node& mapping, std::string_view key) {
  const std::optional<YAML::Node> value = yaml_value_at(mapping, key);
  if (!value || yaml_scalar_kind(*value) != YamlScalarKind::boolean) return std::nullopt;
  return value->Scalar().front() != 'f' && value->Scalar().front() != 'F';
}

std::optional<int64_t> yaml_get_int(const YAML::Node& mapping, std::string_view key) {
  const std::optional<YAML::Node> value = yaml_value_at(mapping, key);
  if (!value || yaml_scalar_kind(*value) != YamlScalarKind::integer) return std::nullopt;
  return integer_of(value->Scalar());
}

std::optional<std::vector<std::string>> yaml_get_string_list(const YAML::Node& mapping,
                                                             std::string_view key) {
  const std::optional<YAML::Node> value = yaml_value_at(mapping, key);
  if (!value || !value->IsSequence()) return std::nullopt;
  std::vector<std::string> texts;
  for (const YAML::Node& item : *value) {
    if (yaml_scalar_kind(item) == YamlScalarKind::text) texts.push_back(item.Scalar());
  }
  return texts;
}

bool reads_back_unquoted(std::string_view text) {
  constexpr std::array k_yaml_1_1_words{"y",  "Y",  "yes", "Yes", "YES", "n",   "N",   "no",
                                        "No", "NO", "on",  "On",  "ON",  "off", "Off", "OFF"};
  if (plain_kind(text) != YamlScalarKind::text) return false;
  if (std::ranges::find(k_yaml_1_1_words, text) != k_yaml_1_1_words.end()) return false;
  const auto is_quiet = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '-' ||
           c == '.' || c == ':';
  };
  // Starting with a letter or digit keeps it clear of every indicator.
  return std::ranges::all_of(text, is_quiet) && std::isalnum(static_cast<unsigned char>(text.front())) != 0 &&
         !text.ends_with(':');
}

}  // namespace emberkeep
