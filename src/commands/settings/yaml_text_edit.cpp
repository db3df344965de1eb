#include "commands/settings/yaml_text_edit.h"

#include <yaml-cpp/yaml.h>

#include "commands/settings/yaml_scalar_text.h"
#include "commands/settings/yaml_tree.h"
#include "commands/settings/yaml_values.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_byte_order_mark = "\xEF\xBB\xBF";

struct Line {
  std::string content;
  /// "\n", "\r\n", or nothing for a last line without a line break.
  std::string end;
};

struct Text {
  std::string byte_order_mark;
  std::vector<Line> lines;
  std::string newline = "\n";
};

Text split_text(std::string_view text) {
  Text split;
  if (text.starts_with(k_byte_order_mark)) {
    split.byte_order_mark = k_byte_order_mark;
    text.remove_prefix(k_byte_order_mark.size());
  }
  while (!text.empty()) {
    const size_t feed = text.find('\n');
    Line line{.content = std::string(text.substr(0, feed))};
    if (feed != std::string_view::npos) line.end = "\n";
    if (line.end == "\n" && line.content.ends_with('\r')) {
      line.content.pop_back();
      line.end = "\r\n";
    }
    split.lines.push_back(std::move(line));
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
  }
  if (!split.lines.empty() && split.lines.front().end == "\r\n") split.newline = "\r\n";
  return split;
}

std::string join_text(const Text& text) {
  std::string joined = text.byte_order_mark;
  for (const Line& line : text.lines) joined.append(line.content).append(line.end);
  return joined;
}

size_t indentation(std::string_view line) {
  const size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? line.size() : first;
}

/// A line with something on it besides white space and a comment.
bool is_content(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] != '#';
}

/// The first line after `first` that belongs to no mapping whose keys stand at `column`.
size_t mapping_end(const Text& text, size_t first, size_t column) {
  for (size_t line = first + 1; line < text.lines.size(); ++line) {
    if (is_content(text.lines[line].content) && indentation(text.lines[line].content) < column) return line;
  }
  return text.lines.size();
}

/// The last line with content in [from, to); none when there is none.
std::optional<size_t> last_content_line(const Text& text, size_t from, size_t to) {
  for (size_t line = to; line > from; --line) {
    if (is_content(text.lines[line - 1].content)) return line - 1;
  }
  return std::nullopt;
}

/// Where the quoted scalar that opens at `start` closes (just past its quote); none when it goes on.
std::optional<size_t> quoted_end(std::string_view line, size_t start) {
  const char quote = line[start];
  for (size_t at = start + 1; at < line.size(); ++at) {
    if (quote == '"' && line[at] == '\\') {
      ++at;
    } else if (line[at] == quote) {
      if (quote == '\'' && at + 1 < line.size() && line[at + 1] == '\'') {
        ++at;
      } else {
        return at + 1;
      }
    }
  }
  return std::nullopt;
}

/// Where the flow collection that opens at `start` closes; none when it goes on.
std::optional<size_t> flow_end(std::string_view line, size_t start) {
  int depth = 0;
  for (size_t at = start; at < line.size(); ++at) {
    if (line[at] == '"' || line[at] == '\'') {
      const std::optional<size_t> end = quoted_end(line, at);
      if (!end) return std::nullopt;
      at = *end - 1;
    } else if (line[at] == '[' || line[at] == '{') {
      ++depth;
    } else if ((line[at] == ']' || line[at] == '}') && --depth == 0) {
      return at + 1;
    }
  }
  return std::nullopt;
}

/// Just past the ":" of the key that starts at `column`.
std::optional<size_t> after_key(std::string_view line, size_t column) {
  size_t at = column;
  if (at >= line.size()) return std::nullopt;
  if (line[at] == '"' || line[at] == '\'') {
    const std::optional<size_t> end = quoted_end(line, at);
    if (!end) return std::nullopt;
    at = line.find_first_not_of(" \t", *end);
    if (at == std::string_view::npos || line[at] != ':') return std::nullopt;
    return at + 1;
  }
  for (; at < line.size(); ++at) {
    if (line[at] == '#' && at > column && (line[at - 1] == ' ' || line[at - 1] == '\t')) return std::nullopt;
    if (line[at] == ':' && (at + 1 == line.size() || line[at + 1] == ' ' || line[at + 1] == '\t'))
      return at + 1;
  }
  return std::nullopt;
}

/// The value written on a key's line after its ":".
struct LineValue {
  /// Where the value starts; where a comment or the line's end is, when there is no value.
  size_t start = 0;
  /// Just past the value's last character; none when the value goes on to the next lines.
  std::optional<size_t> end;
  [[nodiscard]] bool is_empty() const { return end == start; }
};

std::optional<LineValue> value_on_line(std::string_view line, size_t after_colon) {
  const size_t start = std::min(line.find_first_not_of(" \t", after_colon), line.size());
  if (start == line.size() || line[start] == '#') return LineValue{.start = start, .end = start};
  size_t scalar = start;
  if (line[start] == '!') {
    scalar = line.find_first_not_of(" \t", line.find_first_of(" \t", start));
    if (scalar == std::string_view::npos) return std::nullopt;
  }
  // Block scalars, anchors and aliases allow no edit of a line.
  if (std::string_view("|>&*!").contains(line[scalar])) return std::nullopt;

  LineValue value{.start = start};
  if (line[scalar] == '"' || line[scalar] == '\'') {
    value.end = quoted_end(line, scalar);
  } else if (line[scalar] == '[' || line[scalar] == '{') {
    value.end = flow_end(line, scalar);
  } else {
    size_t end = line.size();
    for (size_t at = scalar + 1; at < line.size(); ++at) {
      if (line[at] == '#' && (line[at - 1] == ' ' || line[at - 1] == '\t')) {
        end = at;
        break;
      }
    }
    value.end = line.find_last_not_of(" \t", end - 1) + 1;
  }
  if (value.end && is_content(line.substr(*value.end))) return std::nullopt;
  return value;
}

struct Entry {
  YAML::Node key;
  YAML::Node value;
};

std::vector<Entry> entries_of(const YAML::Node& mapping) {
  std::vector<Entry> entries;
  for (auto entry = mapping.begin(); entry != mapping.end(); ++entry) {
    entries.push_back({entry->first, entry->second});
  }
  return entries;
}

/// A block mapping with at least one key, as it stands in the text.
struct Mapping {
  YAML::Node node;
  size_t column = 0;
  size_t first_line = 0;
  size_t end_line = 0;
};

/// The block mapping under a key, when it starts on a later line.
std::optional<Mapping> block_mapping_of(const Text& text, const Entry& entry) {
  if (!entry.value.IsMap() || entry.value.Style() == YAML::EmitterStyle::Flow || entry.value.size() == 0) {
    return std::nullopt;
  }
  const YAML::Mark first_key = entry.value.begin()->first.Mark();
  if (first_key.line <= entry.key.Mark().line) return std::nullopt;
  const size_t column = static_cast<size_t>(first_key.column);
  const size_t line = static_cast<size_t>(first_key.line);
  return Mapping{entry.value, column, line, mapping_end(text, line, column)};
}

std::string spaces(size_t count) {
  return std::string(count, ' ');
}

/// The lines of a new key and its value.
std::vector<std::string> entry_lines(size_t column, const std::string& key,
                                     const YamlAssignment::Value& value) {
  if (const auto* scalar = std::get_if<std::string>(&value)) return {spaces(column) + key + ": " + *scalar};
  const auto& items = std::get<std::vector<std::string>>(value);
  if (items.empty()) return {spaces(column) + key + ": []"};
  std::vector<std::string> lines{spaces(column) + key + ":"};
  for (const std::string& item : items) lines.push_back(spaces(column) + "- " + item);
  return lines;
}

void insert_lines(Text& text, size_t at, const std::vector<std::string>& contents) {
  if (contents.empty()) return;
  if (at > 0 && text.lines[at - 1].end.empty()) text.lines[at - 1].end = text.newline;
  std::vector<Line> lines;
  for (const std::string& content : contents) lines.push_back({content, text.newline});
  text.lines.insert(text.lines.begin() + static_cast<ptrdiff_t>(at), lines.begin(), lines.end());
}

/// Adds lines at the end of a mapping, after its last line with content.
void append_to(Text& text, const Mapping& mapping, const std::vector<std::string>& contents) {
  const std::optional<size_t> last = last_content_line(text, mapping.first_line, mapping.end_line);
  insert_lines(text, last ? *last + 1 : mapping.end_line, contents);
}

/// The indentation that one level of the text adds; 2 for a text that shows none.
size_t indentation_step(const Text& text, const YAML::Node& root) {
  for (const Entry& entry : entries_of(root)) {
    if (const auto child = block_mapping_of(text, entry); child && child->column > 0) return child->column;
  }
  return 2;
}

bool replace_value(Text& text, const Mapping& mapping, size_t index, const YamlAssignment::Value& value) {
  const std::vector<Entry> entries = entries_of(mapping.node);
  const Entry& entry = entries[index];
  const size_t key_line = static_cast<size_t>(entry.key.Mark().line);
  if (!entry.key.IsScalar() || static_cast<size_t>(entry.key.Mark().column) != mapping.column) return false;
  const size_t next =
      index + 1 < entries.size() ? static_cast<size_t>(entries[index + 1].key.Mark().line) : mapping.end_line;
  const size_t last = last_content_line(text, key_line, next).value_or(key_line);

  std::string& line = text.lines[key_line].content;
  const std::optional<size_t> colon_end = after_key(line, mapping.column);
  if (!colon_end) return false;
  const std::optional<LineValue> old = value_on_line(line, *colon_end);
  if (!old) return false;
  const std::string key_part = line.substr(0, *colon_end);
  // The comment that ends the key's line, if the old value leaves one there.
  const std::string comment = old->is_empty() ? line.substr(old->start)
                              : old->end      ? std::string(trim_blanks(line.substr(*old->end)))
                                              : "";
  const std::string spaced_comment = comment.empty() ? "" : " " + comment;

  std::vector<std::string> following;
  if (const auto* scalar = std::get_if<std::string>(&value)) {
    if (last == key_line && old->end && !old->is_empty()) {
      // A one-line value is replaced where it stands; the spacing around it stays.
      line = key_part + line.substr(*colon_end, old->start - *colon_end) + *scalar + line.substr(*old->end);
    } else {
      line = key_part + " " + *scalar + spaced_comment;
    }
  } else {
    const auto& items = std::get<std::vector<std::string>>(value);
    if (items.empty()) return replace_value(text, mapping, index, std::string("[]"));
    const bool was_block_sequence = entry.value.IsSequence() &&
                                    entry.value.Style() != YAML::EmitterStyle::Flow &&
                                    static_cast<size_t>(entry.value.Mark().line) > key_line;
    const size_t column =
        was_block_sequence ? static_cast<size_t>(entry.value.Mark().column) : mapping.column;
    line = key_part + spaced_comment;
    for (const std::string& item : items) following.push_back(spaces(column) + "- " + item);
  }
  text.lines.erase(text.lines.begin() + static_cast<ptrdiff_t>(key_line + 1),
                   text.lines.begin() + static_cast<ptrdiff_t>(last + 1));
  insert_lines(text, key_line + 1, following);
  return true;
}

}  // namespace

std::optional<std::string> edit_yaml_text(const std::string& original, std::span<const std::string> keys,
                                          const YamlAssignment& assignment) {
  if (has_yaml_anchors(original)) return std::nullopt;
  Text text = split_text(original);
  const Result<YAML::Node> root = parse_yaml_text(join_text({.lines = text.lines}));
  if (!root || !root->IsMap() || root->Style() == YAML::EmitterStyle::Flow) return std::nullopt;
  const size_t step = indentation_step(text, *root);

  Mapping mapping{.node = *root, .column = 0, .first_line = 0, .end_line = text.lines.size()};
  if (root->size() > 0 && static_cast<size_t>(root->begin()->first.Mark().column) != 0) return std::nullopt;
  for (size_t depth = 0; depth <= keys.size(); ++depth) {
    const std::vector<Entry> entries = entries_of(mapping.node);
    const std::string& key = depth < keys.size() ? keys[depth] : assignment.key;
    const auto found = std::ranges::find_if(
        entries, [&](const Entry& entry) { return entry.key.IsScalar() && entry.key.Scalar() == key; });
    if (found == entries.end()) {
      std::vector<std::string> lines;
      for (size_t level = depth; level < keys.size(); ++level) {
        lines.push_back(spaces(mapping.column + step * (level - depth)) + yaml_key_text(keys[level]) + ":");
      }
      const size_t column = mapping.column + step * (keys.size() - depth);
      for (std::string& line : entry_lines(column, yaml_key_text(assignment.key), assignment.value)) {
        lines.push_back(std::move(line));
      }
      append_to(text, mapping, lines);
      return join_text(text);
    }
    if (depth == keys.size()) {
      if (!replace_value(text, mapping, static_cast<size_t>(found - entries.begin()), assignment.value)) {
        return std::nullopt;
      }
      return join_text(text);
    }
    const std::optional<Mapping> child = block_mapping_of(text, *found);
    if (!child) return std::nullopt;
    mapping = *child;
  }
  return std::nullopt;
}

}  // namespace emberkeep
