#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace emberkeep {

/// Turns a stream of bytes into lines of valid UTF-8 without their "\n" or "\r\n".
class LineSplitter {
 public:
  /// A longer line comes out in several pieces, so output without line breaks cannot fill the memory.
  static constexpr size_t k_max_line_bytes = 1 << 20;

  /// The lines that `bytes` completes.
  [[nodiscard]] std::vector<std::string> add(std::string_view bytes);

  /// At the end of the stream: the last line, if it had no line break.
  [[nodiscard]] std::vector<std::string> finish();

 private:
  std::string unfinished_;
};

}  // namespace emberkeep
