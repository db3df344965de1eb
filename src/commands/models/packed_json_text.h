#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace emberkeep {

/// A JSON text taken in as it arrives, piece by piece, with each long array of byte values (such as a file
/// sent as its bytes) taken out on the way and kept as bytes: such a text costs about its bytes, not its
/// text and not a tree of numbers. Read it with `parse_json_for_reading`.
class PackedJsonText {
 public:
  /// An array of byte values shorter than this stays in the text.
  static constexpr size_t k_min_packed_bytes = 1024;

  /// An array that was taken out of the text: the text keeps its "[" and its last element.
  struct Run {
    /// Where its "[" is in `text`.
    size_t offset = 0;
    /// How many characters of the whole text are missing there.
    size_t removed = 0;
    std::vector<uint8_t> bytes;
  };

  /// `expected_bytes`, the size of the whole text when it is known, lets a long array take its memory at once
  /// (of which only what it fills is used) instead of copying itself as it grows.
  explicit PackedJsonText(size_t expected_bytes = 0) : expected_bytes_(expected_bytes) {}

  void append(std::string_view piece);
  /// After the last piece.
  void finish();

  /// The text without its runs, once finished.
  [[nodiscard]] std::string_view text() const { return text_; }
  [[nodiscard]] std::vector<Run>& runs() { return runs_; }
  /// Every character received.
  [[nodiscard]] size_t received_bytes() const { return received_bytes_; }

 private:
  void take_outside_run(char character);
  /// Takes the elements of a run from `next` on that lie wholly within the piece, and says where it stopped.
  [[nodiscard]] const char* take_whole_elements(const char* next, const char* end);
  /// False when `character` was not taken: it begins the next element.
  [[nodiscard]] bool take_in_run(char character);
  void add_byte(uint8_t byte, size_t text_bytes);
  /// Ends the run before `character`, keeping it out of the text only when the array ends there.
  void end_run(char character);
  void close_run(bool array_ends);

  const size_t expected_bytes_;
  size_t received_bytes_ = 0;
  std::string text_;
  std::vector<Run> runs_;

  bool in_string_ = false;
  bool escaped_ = false;
  bool in_run_ = false;
  /// The elements of the open run that a digit followed; the element after them is in `element_`.
  std::vector<uint8_t> run_bytes_;
  size_t run_offset_ = 0;
  /// The characters of `run_bytes_`, commas included.
  size_t run_text_bytes_ = 0;
  char element_[3] = {};
  size_t element_size_ = 0;
  bool element_has_comma_ = false;
};

}  // namespace emberkeep
