/*
 * Checks a JSON text in one pass by recursive descent and reports what it finds as events to a
 * handler, building no tree itself. `value` looks at the next character and hands over to one
 * method per kind, and `array` and `object` call `value` again for what they hold. The reading
 * position belongs to the caller and is shared with the handler, which may move it on during an
 * event. Each step ends as finished, invalid by the text's fault, or stopped by the handler, and
 * the latter two end the scan at once.
 */
#include "commands/models/json_scanner.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/models/utf8.h"

namespace emberkeep {
namespace {

/// "Unknown", as the library's parser gives it.
constexpr size_t k_unknown_size = static_cast<size_t>(-1);

bool is_digit(char character) {
  return character >= '0' && character <= '9';
}

// Sets no limit to nesting itself: each level is a recursion, and the handler bounds it by
// refusing a start event, as `ValueBuilder` does at its maximum depth.
class Scanner {
 public:
  Scanner(const char*& next, const char* end, Json::json_sax_t& handler)
      : next_(next), end_(end), handler_(handler) {}

  JsonScan scan() {
    if (const JsonScan outcome = value(); outcome != JsonScan::Finished) return outcome;
    skip_space();
    // Anything but white space behind the value makes the whole text invalid, as in `1 2`.
    return next_ == end_ ? JsonScan::Finished : JsonScan::Invalid;
  }

 private:
  // Kept apart from `Invalid` because a handler that stops has its own error: `ValueBuilder` asks
  // the library for a message only when the text is invalid.
  static JsonScan handled(bool going_on) { return going_on ? JsonScan::Finished : JsonScan::Stopped; }

  void skip_space() {
    while (next_ != end_ && (*next_ == ' ' || *next_ == '\n' || *next_ == '\r' || *next_ == '\t')) ++next_;
  }

  /// Steps over `character` when it comes next, after white space.
  bool take(char character) {
    skip_space();
    if (next_ == end_ || *next_ != character) return false;
    ++next_;
    return true;
  }

  JsonScan value() {
    skip_space();
    if (next_ == end_) return JsonScan::Invalid;
    switch (*next_) {
      case '{':
        ++next_;
        return object();
      case '[':
        ++next_;
        return array();
      case '"': {
        ++next_;
        std::string text;
        if (!string(text)) return JsonScan::Invalid;
        return handled(handler_.string(text));
      }
      case 't':
        return literal("true") ? handled(handler_.boolean(true)) : JsonScan::Invalid;
      case 'f':
        return literal("false") ? handled(handler_.boolean(false)) : JsonScan::Invalid;
      case 'n':
        return literal("null") ? handled(handler_.null()) : JsonScan::Invalid;
      default:
        // Also rejects whatever starts no value, such as a letter or a stray bracket, since
        // `number` insists on a digit.
        return number();
    }
  }

  JsonScan array() {
    // The position must stand right behind the "[" here, as the handler may take elements from
    // under the scan. For `[1,2,300]` `ValueBuilder` takes `1,2,` and the loop goes on at 300.
    if (!handler_.start_array(k_unknown_size)) return JsonScan::Stopped;
    // An empty array ends only here. After a comma `value` must succeed, so `[1,]` is invalid.
    if (take(']')) return handled(handler_.end_array());
    while (true) {
      if (const JsonScan outcome = value(); outcome != JsonScan::Finished) return outcome;
      if (take(']')) return handled(handler_.end_array());
      if (!take(',')) return JsonScan::Invalid;
    }
  }

  JsonScan object() {
    if (!handler_.start_object(k_unknown_size)) return JsonScan::Stopped;
    if (take('}')) return handled(handler_.end_object());
    while (true) {
      std::string key;
      if (!take('"') || !string(key)) return JsonScan::Invalid;
      // Reported before the colon is checked, so a handler can get a key whose value never comes.
      // It may move the text out, as `key` is not used again.
      if (!handler_.key(key)) return JsonScan::Stopped;
      if (!take(':')) return JsonScan::Invalid;
      if (const JsonScan outcome = value(); outcome != JsonScan::Finished) return outcome;
      if (take('}')) return handled(handler_.end_object());
      if (!take(',')) return JsonScan::Invalid;
    }
  }

  bool literal(std::string_view word) {
    // The length comes first, so that the comparison does not read past the end.
    if (static_cast<size_t>(end_ - next_) < word.size() || std::string_view(next_, word.size()) != word) {
      return false;
    }
    next_ += word.size();
    return true;
  }

  /// The rest of a string whose opening quote is behind, up to and with its closing quote.
  bool string(std::string& text) {
    while (true) {
      // Characters that need no decoding are appended as one run, up to a quote, a backslash or a
      // control character.
      const char* const plain = next_;
      while (next_ != end_) {
        const auto byte = static_cast<unsigned char>(*next_);
        if (byte >= 0x80) {
          // Only a well-formed sequence, as the library checks too.
          const Utf8Character character = first_character(std::string_view(next_, end_));
          if (!character.is_valid) return false;
          next_ += character.size;
        } else if (byte >= 0x20 && byte != '"' && byte != '\\') {
          ++next_;
        } else {
          break;
        }
      }
      text.append(plain, next_);
      if (next_ == end_) return false;
      const char stop = *next_++;
      if (stop == '"') return true;
      // A raw control character below 0x20, such as a line break, fails here; it has to be
      // escaped.
      if (stop != '\\' || !escape(text)) return false;
    }
  }

  /// An escape whose backslash is behind.
  bool escape(std::string& text) {
    if (next_ == end_) return false;
    switch (*next_++) {
      case '"':
        text += '"';
        return true;
      case '\\':
        text += '\\';
        return true;
      case '/':
        text += '/';
        return true;
      case 'b':
        text += '\b';
        return true;
      case 'f':
        text += '\f';
        return true;
      case 'n':
        text += '\n';
        return true;
      case 'r':
        text += '\r';
        return true;
      case 't':
        text += '\t';
        return true;
      case 'u':
        return code_point(text);
      default:
        return false;
    }
  }

  /// The four hexadecimal digits at `next_`, or -1.
  int hex_digits() {
    // The position moves on only when all four digits are good.
    if (end_ - next_ < 4) return -1;
    int value = 0;
    for (const char digit : std::string_view(next_, 4)) {
      value *= 16;
      if (is_digit(digit)) {
        value += digit - '0';
      } else if (digit >= 'a' && digit <= 'f') {
        value += digit - 'a' + 10;
      } else if (digit >= 'A' && digit <= 'F') {
        value += digit - 'A' + 10;
      } else {
        return -1;
      }
    }
    next_ += 4;
    return value;
  }

  /// A "\u" escape whose "\u" is behind; a surrogate pair is one code point.
  bool code_point(std::string& text) {
    int code = hex_digits();
    // A low surrogate may only follow a high one, so one that comes first is refused.
    if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (end_ - next_ < 2 || next_[0] != '\\' || next_[1] != 'u') return false;
      next_ += 2;
      const int low = hex_digits();
      // The first test also covers the -1 for bad digits.
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // For D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    // Writes the code point as UTF-8, six bits per trailing byte: 0xE9 becomes 0xC3 0xA9.
    const auto unit = [&](int bits) { text += static_cast<char>(bits); };
    if (code < 0x80) {
      unit(code);
    } else if (code < 0x800) {
      unit(0xC0 | (code >> 6));
      unit(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      unit(0xE0 | (code >> 12));
      unit(0x80 | ((code >> 6) & 0x3F));
      unit(0x80 | (code & 0x3F));
    } else {
      unit(0xF0 | (code >> 18));
      unit(0x80 | ((code >> 12) & 0x3F));
      unit(0x80 | ((code >> 6) & 0x3F));
      unit(0x80 | (code & 0x3F));
    }
    return true;
  }

  /// Skips one digit or more.
  bool digits() {
    const char* const start = next_;
    while (next_ != end_ && is_digit(*next_)) ++next_;
    return next_ != start;
  }

  /// A number as the library reads it: an integer that fits 64 bits as such (unsigned unless negative),
  /// anything else as the nearest double, which must be finite.
  JsonScan number() {
    const char* const start = next_;
    const bool negative = *next_ == '-';
    if (negative) ++next_;
    if (next_ == end_ || !is_digit(*next_)) return JsonScan::Invalid;
    // A leading zero stands alone. In `01` the number ends behind the 0, and the caller then fails
    // on the 1, where it needs a comma, a bracket or the end.
    if (*next_ == '0') {
      ++next_;
    } else {
      digits();
    }
    bool integral = true;
    if (next_ != end_ && *next_ == '.') {
      integral = false;
      ++next_;
      if (!digits()) return JsonScan::Invalid;
    }
    if (next_ != end_ && (*next_ == 'e' || *next_ == 'E')) {
      integral = false;
      ++next_;
      if (next_ != end_ && (*next_ == '+' || *next_ == '-')) ++next_;
      if (!digits()) return JsonScan::Invalid;
    }
    // An integer too large for its type falls through to the double: 18446744073709551616 is one
    // past the unsigned range and is reported as a float.
    if (integral && negative) {
      int64_t value = 0;
      if (std::from_chars(start, next_, value).ec == std::errc())
        return handled(handler_.number_integer(value));
    } else if (integral) {
      uint64_t value = 0;
      if (std::from_chars(start, next_, value).ec == std::errc())
        return handled(handler_.number_unsigned(value));
    }
    // The library's own conversion, in the "C" number format that the application keeps.
    std::string text(start, next_);
    // Needs the copy in `text`, because `strtod` reads up to a NUL and the scanned range has none.
    const double value = std::strtod(text.c_str(), nullptr);
    // `1e999` overflows to infinity and is refused.
    if (!std::isfinite(value)) return JsonScan::Invalid;
    return handled(handler_.number_float(value, text));
  }

  // A reference to the caller's pointer: the handler's moves show here at once, and after a
  // failure the caller sees how far the scan came.
  const char*& next_;
  const char* const end_;
  Json::json_sax_t& handler_;
};

}  // namespace

JsonScan scan_json(const char*& next, const char* end, Json::json_sax_t& handler) {
  return Scanner(next, end, handler).scan();
}

}  // namespace emberkeep
