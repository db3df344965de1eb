#include "commands/storage/log_tail.h"

#include <algorithm>
#include <string_view>

namespace emberkeep {
namespace {

const std::string k_continuation_bytes = [] {
  std::string bytes;
  for (int byte = 0x80; byte < 0xC0; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}();

}  // namespace

Result<std::vector<std::string>> read_last_lines(const Path& file, size_t count, size_t max_line_bytes) {
  std::vector<std::string> newest_first;
  if (count == 0) return newest_first;
  // The end of the line being read, as much of it as is kept.
  std::string line;
  bool is_cut = false;
  // Only the piece after the file's last line break has none of its own.
  bool is_terminated = false;

  const auto finish_line = [&] {
    if (is_terminated && line.ends_with('\r')) line.pop_back();
    // A cut line begins with a whole character.
    if (is_cut) line.erase(0, std::min(line.find_first_not_of(k_continuation_bytes), line.size()));
    if (is_terminated || !line.empty()) newest_first.push_back(std::move(line));
    line.clear();
    is_terminated = true;
    return newest_first.size() < count && !is_cut;
  };
  const auto keep_before = [&](std::string_view piece) {
    const size_t room = max_line_bytes - std::min(line.size(), max_line_bytes);
    if (piece.size() > room) {
      piece.remove_prefix(piece.size() - room);
      is_cut = true;
    }
    line.insert(0, piece);
  };

  bool goes_on = true;
  EK_TRY(read_file_backwards(file, [&](std::string_view block) {
    for (size_t end = block.size(); end > 0 && goes_on;) {
      const size_t line_break = block.rfind('\n', end - 1);
      const size_t start = line_break == std::string_view::npos ? 0 : line_break + 1;
      keep_before(block.substr(start, end - start));
      if (is_cut) {
        goes_on = false;
      } else if (line_break != std::string_view::npos) {
        goes_on = finish_line();
      }
      end = line_break == std::string_view::npos ? 0 : line_break;
    }
    return goes_on;
  }));
  if (goes_on || is_cut) std::ignore = finish_line();

  std::ranges::reverse(newest_first);
  return newest_first;
}

}  // namespace emberkeep
