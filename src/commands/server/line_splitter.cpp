#include "commands/server/line_splitter.h"

#include <utility>

#include "commands/models/utf8.h"

namespace emberkeep {

std::vector<std::string> LineSplitter::add(std::string_view bytes) {
  unfinished_ += bytes;
  std::string_view rest = unfinished_;
  std::vector<std::string> lines;
  while (true) {
    if (const size_t end = rest.find('\n'); end <= k_max_line_bytes) {
      std::string_view line = rest.substr(0, end);
      if (line.ends_with('\r')) line.remove_suffix(1);
      lines.push_back(to_utf8_lossy(line));
      rest.remove_prefix(end + 1);
    } else if (rest.size() > k_max_line_bytes) {
      const size_t cut = character_start(rest, k_max_line_bytes);
      lines.push_back(to_utf8_lossy(rest.substr(0, cut)));
      rest.remove_prefix(cut);
    } else {
      break;
    }
  }
  unfinished_.erase(0, unfinished_.size() - rest.size());
  return lines;
}

std::vector<std::string> LineSplitter::finish() {
  if (unfinished_.empty()) return {};
  return {to_utf8_lossy(std::exchange(unfinished_, {}))};
}

}  // namespace emberkeep
