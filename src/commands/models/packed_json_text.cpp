#include "commands/models/packed_json_text.h"

#include <utility>

namespace emberkeep {
namespace {

bool is_digit(char character) {
  return character >= '0' && character <= '9';
}

/// An element's value as JSON writes it (no sign, no leading zero), if it is a byte.
int byte_value(const char* digits, size_t size) {
  if (size == 0 || size > 3 || (digits[0] == '0' && size > 1)) return -1;
  int value = 0;
  for (size_t index = 0; index < size; ++index) value = value * 10 + (digits[index] - '0');
  return value <= UINT8_MAX ? value : -1;
}

/// Past this many elements a run reserves what the rest of the text could hold.
constexpr size_t k_reserve_after = size_t{1} << 16;

}  // namespace

void PackedJsonText::append(std::string_view piece) {
  received_bytes_ += piece.size();
  const char* next = piece.data();
  const char* const end = piece.data() + piece.size();
  while (next < end) {
    if (!in_run_) {
      take_outside_run(*next++);
      continue;
    }
    if (element_size_ == 0) next = take_whole_elements(next, end);
    // What is left of the piece's whole elements goes one character at a time.
    while (next < end && in_run_ && take_in_run(*next)) ++next;
  }
}

const char* PackedJsonText::take_whole_elements(const char* next, const char* end) {
  while (true) {
    const char* digit = next;
    int value = 0;
    while (digit < end && is_digit(*digit) && digit - next <= 3) value = value * 10 + (*digit++ - '0');
    const auto size = static_cast<size_t>(digit - next);
    // An element that a comma and a digit follow, all in this piece.
    if (end - digit < 2 || digit[0] != ',' || !is_digit(digit[1]) || byte_value(next, size) < 0) return next;
    add_byte(static_cast<uint8_t>(value), size + 1);
    next = digit + 1;
  }
}

void PackedJsonText::add_byte(uint8_t byte, size_t text_bytes) {
  run_bytes_.push_back(byte);
  run_text_bytes_ += text_bytes;
  if (run_bytes_.size() == k_reserve_after && expected_bytes_ > received_bytes_) {
    // Each further element takes two characters at least.
    run_bytes_.reserve(run_bytes_.size() + (expected_bytes_ - received_bytes_) / 2 + 1);
  }
}

void PackedJsonText::take_outside_run(char character) {
  text_ += character;
  if (in_string_) {
    if (escaped_) {
      escaped_ = false;
    } else if (character == '\\') {
      escaped_ = true;
    } else if (character == '"') {
      in_string_ = false;
    }
  } else if (character == '"') {
    in_string_ = true;
  } else if (character == '[') {
    in_run_ = true;
    run_offset_ = text_.size() - 1;
    run_text_bytes_ = 0;
  }
}

bool PackedJsonText::take_in_run(char character) {
  if (is_digit(character)) {
    if (element_has_comma_) {
      // The element before is followed by a digit: it belongs to the run, and the digit begins the next.
      add_byte(static_cast<uint8_t>(byte_value(element_, element_size_)), element_size_ + 1);
      element_size_ = 0;
      element_has_comma_ = false;
      return false;
    }
    if (element_size_ < 3) {
      element_[element_size_++] = character;
      return true;
    }
  } else if (character == ',' && !element_has_comma_ && byte_value(element_, element_size_) >= 0) {
    element_has_comma_ = true;
    return true;
  }
  end_run(character);
  return true;
}

void PackedJsonText::end_run(char character) {
  close_run(character == ']' && !element_has_comma_ && byte_value(element_, element_size_) >= 0);
  take_outside_run(character);
}

void PackedJsonText::close_run(bool array_ends) {
  in_run_ = false;
  if (array_ends && run_bytes_.size() + 1 >= k_min_packed_bytes) {
    runs_.push_back(
        {.offset = run_offset_, .removed = run_text_bytes_, .bytes = std::exchange(run_bytes_, {})});
  } else {
    // Written back as it came: each element was written without a sign or a leading zero.
    for (const uint8_t byte : run_bytes_) text_.append(std::to_string(byte)).append(1, ',');
    run_bytes_.clear();
  }
  text_.append(element_, element_size_);
  if (element_has_comma_) text_ += ',';
  element_size_ = 0;
  element_has_comma_ = false;
}

void PackedJsonText::finish() {
  if (in_run_) close_run(false);
}

}  // namespace emberkeep
