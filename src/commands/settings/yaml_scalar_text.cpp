/*
 * Turns text into YAML scalars and into matching tree nodes, with one test behind both: what reads
 * back unquoted stays plain with tag "?", the rest is double-quoted with tag "!", so each pair
 * must change together.
 */
#include "commands/settings/yaml_scalar_text.h"

#include <cstdio>

#include "commands/settings/yaml_values.h"

namespace emberkeep {
namespace {

// Any colon forces quotes, even where YAML would allow a plain key: a:b is written as "a:b".
bool key_reads_back_unquoted(std::string_view key) {
  return reads_back_unquoted(key) && !key.contains(':');
}

YAML::Node scalar_node(std::string_view text, const char* tag) {
  YAML::Node node{std::string(text)};
  node.SetTag(tag);
  return node;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string double_quoted_yaml(std::string_view text) {
  std::string quoted = "\"";
  // The unsigned cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative,
  // pass the < 0x20 test and be escaped one by one. A line feed becomes \x0a.
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted.append("\\").push_back(c);
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
      quoted += escape;
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "\"";
}

std::string yaml_text_value(std::string_view text) {
  return reads_back_unquoted(text) ? std::string(text) : double_quoted_yaml(text);
}

std::string yaml_key_text(std::string_view key) {
  return key_reads_back_unquoted(key) ? std::string(key) : double_quoted_yaml(key);
}

YAML::Node yaml_text_node(std::string_view text) {
  return scalar_node(text, reads_back_unquoted(text) ? "?" : "!");
}

YAML::Node yaml_key_node(std::string_view key) {
  return scalar_node(key, key_reads_back_unquoted(key) ? "?" : "!");
}

YAML::Node yaml_plain_node(std::string_view text) {
  return scalar_node(text, "?");
}

}  // namespace emberkeep
