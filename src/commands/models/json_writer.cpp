/*
 * Builds JSON text by appending to one string, while a nesting depth and a flag for whether the
 * current container is still empty decide commas and indentation. Containers call `open`, then
 * `begin_item` before each element or key, then `close`; scalars append straight to the text. A
 * `Json` tree goes through `write_any`, which sends its values back to the typed overloads.
 */
#include "commands/models/json_writer.h"

#include <charconv>
#include <cmath>

#include "commands/models/json.h"
#include "commands/models/text.h"

namespace emberkeep {
namespace {

/// The fewest digits that read back as `value`, in the given notation.
std::string shortest_text(double value, std::chars_format notation) {
  char digits[32];
  return {digits, std::to_chars(std::begin(digits), std::end(digits), value, notation).ptr};
}

void append_escape(std::string& text, char character) {
  constexpr std::string_view k_short_escaped = "\"\\\b\t\n\f\r";
  constexpr std::string_view k_short_escapes = "\"\\btnfr";
  constexpr std::string_view k_hex_digits = "0123456789abcdef";
  if (const size_t index = k_short_escaped.find(character); index != std::string_view::npos) {
    text += {'\\', k_short_escapes[index]};
  } else {
    text += {'\\', 'u', '0', '0', k_hex_digits[character / 16], k_hex_digits[character % 16]};
  }
}

bool needs_escape(char character) {
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
  // count as control characters.
  return character == '"' || character == '\\' || static_cast<unsigned char>(character) < 0x20;
}

}  // namespace

void append_json_text(std::string& json, std::string_view value) {
  if (!is_valid_utf8(value)) return append_json_text(json, to_utf8_lossy(value));

  json += '"';
  // Runs that need no escape go in whole.
  for (size_t at = 0; at < value.size();) {
    size_t run_end = at;
    while (run_end < value.size() && !needs_escape(value[run_end])) ++run_end;
    json.append(value.substr(at, run_end - at));
    if (run_end == value.size()) break;
    append_escape(json, value[run_end]);
    at = run_end + 1;
  }
  json += '"';
}

void JsonWriter::write(double value) {
  if (!std::isfinite(value)) return write(std::nullopt);

  const std::string scientific = shortest_text(value, std::chars_format::scientific);
  const size_t exponent_start = scientific.find('e') + 1;
  const int exponent = *parse_integer<int>(scientific.substr(exponent_start));
  if (exponent < -5 || exponent > 15) {
    // The exponent is rewritten because `std::to_chars` pads it to two digits: "1e-07" becomes
    // "1e-7".
    text_ += scientific.substr(0, exponent_start) + std::to_string(exponent);
    return;
  }
  const std::string plain = shortest_text(value, std::chars_format::fixed);
  // 3.0 comes out of `shortest_text` as "3"; the added ".0" keeps it a floating-point number for a
  // JSON parser.
  text_ += plain.contains('.') ? plain : plain + ".0";
}

void JsonWriter::write(std::string_view value) {
  append_json_text(text_, value);
}

void JsonWriter::write_any(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      open('{');
      for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) write_member(key, member);
      return close('}');
    case Json::value_t::array:
      return write(value.get_ref<const Json::array_t&>());
    case Json::value_t::binary:
      // Becomes an array of numbers from 0 to 255.
      return write<uint8_t>(value.get_binary());
    case Json::value_t::string:
      return write(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
      return write(value.get<bool>());
    case Json::value_t::number_integer:
      return write(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return write(value.get<uint64_t>());
    case Json::value_t::number_float:
      return write(value.get<double>());
    default:
      return write(std::nullopt);
  }
}

void JsonWriter::open(char bracket) {
  text_ += bracket;
  ++depth_;
  container_is_empty_ = true;
}

void JsonWriter::close(char bracket) {
  --depth_;
  // An empty container stays "[]" or "{}" even in pretty style.
  if (!container_is_empty_) break_line();
  text_ += bracket;
  // The closed container is itself an item of its parent, so the next item there needs a comma.
  container_is_empty_ = false;
}

void JsonWriter::begin_item() {
  if (!container_is_empty_) text_ += ',';
  container_is_empty_ = false;
  break_line();
}

void JsonWriter::break_line() {
  if (style_ == Style::Pretty) text_.append("\n").append(2 * depth_, ' ');
}

}  // namespace emberkeep
