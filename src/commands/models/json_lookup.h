#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commands/models/json.h"

// Lenient looks into JSON that others wrote: whatever is missing or of another kind reads as nothing.
// References and spans point into the argument.
namespace emberkeep {

/// The member `key` of `value`; null when it has none or is no object.
[[nodiscard]] const Json& member(const Json& value, std::string_view key);

/// The member at the end of several keys: `member(answer, "latest", "release")`.
[[nodiscard]] const Json& member(const Json& value, std::string_view key, std::string_view next,
                                 auto... more) {
  return member(member(value, key), next, more...);
}

/// The elements of an array; none for any other value.
[[nodiscard]] std::span<const Json> elements_of(const Json& value);

/// The characters of a JSON string.
[[nodiscard]] std::optional<std::string> text_of(const Json& value);

/// A JSON integer that fits 64 signed bits; a number with a fraction or an exponent is none.
[[nodiscard]] std::optional<std::int64_t> integer_of(const Json& value);

}  // namespace emberkeep
