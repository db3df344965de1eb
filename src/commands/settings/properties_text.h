#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The text of server.properties: one "key=value" entry per line, beside comments and lines of other kinds,
// which survive every rewrite. No escape is interpreted.
namespace emberkeep {

using PropertiesMap = std::map<std::string, std::string>;

struct PropertyEntry {
  std::string_view key;
  std::string_view value;
};

/// The entry of a line, both parts trimmed; none for a comment, a blank line or a line without "=".
[[nodiscard]] std::optional<PropertyEntry> property_entry(std::string_view line);

/// Every entry of the text; a later line replaces an earlier one with the same key.
[[nodiscard]] PropertiesMap parse_properties(std::string_view text);

/// The first key or value that could not stand on a line of its own as written: a key of anything but ASCII
/// letters, digits, ".", "-" and "_" (or an empty one), a value with a line break. None when all can.
[[nodiscard]] std::optional<std::string> first_unsafe_property(const PropertiesMap& properties);

/// `text` with every entry of a key in `changes` rewritten as "key=value" and the other lines as they were,
/// then the keys that had no line appended in key order. Lines end in a line feed.
[[nodiscard]] std::string rewrite_properties(std::string_view text, const PropertiesMap& changes);

}  // namespace emberkeep
