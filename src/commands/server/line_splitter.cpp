#include "commands/server/line_splitter.h"

#include <utility>

#include "commands/models/utf8.h"
#include "platform/console_text.h"

namespace emberkeep {

void LineSplitter::take_line(std::string_view line) {
  if (is_valid_utf8(line)) {
    lines_.push_back(line);
  } else if (auto text = utf8_of_console_text(line)) {
    // cmd's own messages, and a Java runtime's on a system whose console is not UTF-8.
    lines_.push_back(mended_.emplace_back(std::move(*text)));
  } else {
    lines_.push_back(mended_.emplace_back(to_utf8_lossy(line)));
  }
}

std::span<const std::string_view> LineSplitter::add(std::string_view bytes) {
  lines_.clear();
  mended_.clear();
  std::string_view rest = bytes;
  if (!unfinished_.empty()) {
    // Most reads end on a line break; only the others pay for a copy.
    joined_ = std::exchange(unfinished_, {});
    joined_ += bytes;
    rest = joined_;
  }
  // A "\r" before the line break is no part of the line, so a line of the longest size may be one byte more.
  const auto ends_in_break = [](std::string_view text, size_t end) {
    return end <= k_max_line_bytes || (end == k_max_line_bytes + 1 && text[end - 1] == '\r');
  };
  while (true) {
    if (const size_t end = rest.find('\n'); end != std::string_view::npos && ends_in_break(rest, end)) {
      std::string_view line = rest.substr(0, end);
      if (line.ends_with('\r')) line.remove_suffix(1);
      take_line(line);
      rest.remove_prefix(end + 1);
    } else if (rest.size() > k_max_line_bytes + 1 ||
               (rest.size() == k_max_line_bytes + 1 && rest.back() != '\r')) {
      const size_t cut = character_start(rest, k_max_line_bytes);
      take_line(rest.substr(0, cut));
      rest.remove_prefix(cut);
    } else {
      break;
    }
  }
  unfinished_.assign(rest);
  return lines_;
}

std::span<const std::string_view> LineSplitter::finish() {
  lines_.clear();
  mended_.clear();
  if (unfinished_.empty()) return {};
  joined_ = std::exchange(unfinished_, {});
  take_line(joined_);
  return lines_;
}

}  // namespace emberkeep
