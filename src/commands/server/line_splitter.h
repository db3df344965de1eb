#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emberkeep {

/// Turns a stream of bytes into lines of valid UTF-8 without their "\n" or "\r\n".
class LineSplitter {
 public:
  /// A longer line comes out in several pieces, so output without line breaks cannot fill the memory.
  static constexpr size_t k_max_line_bytes = 1 << 20;

  /// The lines that `bytes` completes. They point into `bytes` or into the splitter, and stay valid until the
  /// next call as long as `bytes` does.
  [[nodiscard]] std::span<const std::string_view> add(std::string_view bytes);

  /// At the end of the stream: the last line, if it had no line break. Valid until the next call.
  [[nodiscard]] std::span<const std::string_view> finish();

 private:
  void take_line(std::string_view line);

  std::string unfinished_;
  /// The unfinished line joined with the bytes that followed it, while its lines are in use.
  std::string joined_;
  std::vector<std::string_view> lines_;
  /// Lines that were not UTF-8, mended; a deque keeps them in place while it grows.
  std::deque<std::string> mended_;
};

}  // namespace emberkeep
