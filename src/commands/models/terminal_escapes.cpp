#include "commands/models/terminal_escapes.h"

namespace emberkeep {
namespace {

constexpr char k_escape = '\x1b';
constexpr char k_bell = '\x07';

bool is_between(char byte, char low, char high) {
  return byte >= low && byte <= high;
}

/// Where the sequence that begins with the escape at `start` ends.
size_t end_of_sequence(std::string_view line, size_t start) {
  size_t at = start + 1;
  if (at >= line.size()) return line.size();
  if (line[at] == '[') {
    // Parameters, then intermediates, then one final byte.
    for (++at; at < line.size() && is_between(line[at], 0x30, 0x3F); ++at) {
    }
    for (; at < line.size() && is_between(line[at], 0x20, 0x2F); ++at) {
    }
    return at < line.size() && is_between(line[at], 0x40, 0x7E) ? at + 1 : line.size();
  }
  if (line[at] == ']') {
    // Ended by a bell or by the string terminator, an escape and a backslash.
    for (++at; at < line.size(); ++at) {
      if (line[at] == k_bell) return at + 1;
      if (line[at] == k_escape && at + 1 < line.size() && line[at + 1] == '\\') return at + 2;
    }
    return line.size();
  }
  for (; at < line.size() && is_between(line[at], 0x20, 0x2F); ++at) {
  }
  return at < line.size() && is_between(line[at], 0x30, 0x7E) ? at + 1 : line.size();
}

}  // namespace

std::string strip_ansi_escapes(std::string_view line) {
  std::string stripped;
  stripped.reserve(line.size());
  for (size_t at = 0; at < line.size();) {
    const size_t escape = line.find(k_escape, at);
    stripped.append(line.substr(at, escape - at));
    if (escape == std::string_view::npos) break;
    at = end_of_sequence(line, escape);
  }
  return stripped;
}

}  // namespace emberkeep
