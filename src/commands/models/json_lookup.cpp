/*
 * Looks into a JSON tree without failing: a missing member is one shared null, in which further
 * lookups find nothing either.
 */
#include "commands/models/json_lookup.h"

#include <utility>

namespace emberkeep {

const Json& member(const Json& value, std::string_view key) {
  // Static, so that the reference outlives the call.
  static const Json k_null;
  const auto found = value.find(key);
  return found == value.end() ? k_null : *found;
}

std::span<const Json> elements_of(const Json& value) {
  if (!value.is_array()) return {};
  return value.get_ref<const Json::array_t&>();
}

std::optional<std::string> text_of(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

std::optional<std::int64_t> integer_of(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // 9223372036854775808, one past the signed range, would otherwise turn negative.
  if (value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>()))
    return std::nullopt;
  return value.get<std::int64_t>();
}

}  // namespace emberkeep
