/*
 * Reads and rewrites "key=value" text line by line. Parsing and rewriting share one rule for what
 * counts as an entry, so a line that parsing ignores is also one that rewriting leaves alone.
 */
#include "commands/settings/properties_text.h"

#include <algorithm>
#include <set>

#include "commands/models/text.h"

namespace emberkeep {
namespace {

bool is_key_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

}  // namespace

std::optional<PropertyEntry> property_entry(std::string_view line) {
  const std::string_view trimmed = trim(line);
  if (trimmed.empty() || trimmed.starts_with('#')) return std::nullopt;
  // Only the first "=" splits the line: "motd=a=b" has the key "motd" and the value "a=b".
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return PropertyEntry{trim(trimmed.substr(0, equals)), trim(trimmed.substr(equals + 1))};
}

PropertiesMap parse_properties(std::string_view text) {
  PropertiesMap properties;
  for (const std::string_view line : split_lines(text)) {
    if (const auto entry = property_entry(line)) properties[std::string(entry->key)] = entry->value;
  }
  return properties;
}

std::optional<std::string> first_unsafe_property(const PropertiesMap& properties) {
  for (const auto& [key, value] : properties) {
    if (key.empty() || !std::ranges::all_of(key, is_key_character) ||
        value.find_first_of("\r\n") != std::string::npos) {
      // The key is the answer even when its value is at fault.
      return key;
    }
  }
  return std::nullopt;
}

std::string rewrite_properties(std::string_view text, const PropertiesMap& changes) {
  std::string rewritten;
  // Views into the keys of `changes`, which outlives the set.
  std::set<std::string_view> written;
  for (const std::string_view line : split_lines(text)) {
    const auto entry = property_entry(line);
    const auto change = entry ? changes.find(std::string(entry->key)) : changes.end();
    if (change == changes.end()) {
      rewritten.append(line);
    } else {
      // A key that stands on two lines has both rewritten, so whichever one a reader takes, it
      // finds the new value.
      rewritten.append(change->first).append("=").append(change->second);
      written.insert(change->first);
    }
    rewritten += '\n';
  }
  // The map iterates in key order, which makes the order of appended lines predictable.
  for (const auto& [key, value] : changes) {
    if (!written.contains(key)) rewritten.append(key).append("=").append(value).append("\n");
  }
  return rewritten;
}

}  // namespace emberkeep
