#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/json_fwd.h"
#include "commands/models/record.h"
#include "platform/result.h"

namespace emberkeep {

/// The machinery behind `read_json` and `read_json_text`, which are at the end of this file.
namespace json_reading {

/// What is wrong with a value, and where it is.
struct Mismatch {
  std::string message;
  /// Positions of the members or elements that lead to the value, outermost first.
  std::vector<size_t> path;
};
using Outcome = std::expected<void, Mismatch>;
using Reader = std::function<Outcome(Json&)>;

struct Field {
  std::string_view key;
  bool is_optional;
  bool has_default;
  Reader read;
};

[[nodiscard]] bool is_null(const Json& value);
/// "invalid type: string, expected <expected>", naming the kind of `value`.
[[nodiscard]] std::unexpected<Mismatch> invalid_type(const Json& value, const std::string& expected);
[[nodiscard]] std::unexpected<Mismatch> mismatch(std::string message);
[[nodiscard]] std::expected<uint64_t, Mismatch> read_unsigned(const Json& value, uint64_t max);
[[nodiscard]] std::expected<int64_t, Mismatch> read_signed(const Json& value, int64_t min, int64_t max);
[[nodiscard]] Outcome read_elements(Json& value, const Reader& read_element);
[[nodiscard]] Outcome read_members(Json& value,
                                   const std::function<Outcome(const std::string&, Json&)>& read_member);
[[nodiscard]] Outcome read_record(Json& value, std::string_view name, std::span<const Field> fields);
[[nodiscard]] Result<> read_document(std::string_view text, const Reader& read);

// One overload per kind of value. Each moves what it can out of `value`.
[[nodiscard]] Outcome read_into(Json& value, bool& target);
[[nodiscard]] Outcome read_into(Json& value, double& target);
[[nodiscard]] Outcome read_into(Json& value, std::string& target);
[[nodiscard]] Outcome read_into(Json& value, std::vector<uint8_t>& target);
[[nodiscard]] Outcome read_into(Json& value, Json& target);
template <typename T>
[[nodiscard]] Outcome read_into(Json& value, std::optional<T>& target);
template <typename T>
[[nodiscard]] Outcome read_into(Json& value, std::vector<T>& target);
template <typename T, typename Order>
[[nodiscard]] Outcome read_into(Json& value, std::map<std::string, T, Order>& target);
template <Record T>
[[nodiscard]] Outcome read_into(Json& value, T& target);

template <std::unsigned_integral T>
[[nodiscard]] Outcome read_into(Json& value, T& target) {
  EK_TRY_ASSIGN(const uint64_t number, read_unsigned(value, std::numeric_limits<T>::max()));
  target = static_cast<T>(number);
  return {};
}

template <std::signed_integral T>
[[nodiscard]] Outcome read_into(Json& value, T& target) {
  using Limits = std::numeric_limits<T>;
  EK_TRY_ASSIGN(const int64_t number, read_signed(value, Limits::min(), Limits::max()));
  target = static_cast<T>(number);
  return {};
}

template <typename T>
Outcome read_into(Json& value, std::optional<T>& target) {
  if (!is_null(value)) return read_into(value, target.emplace());
  target.reset();
  return {};
}

template <typename T>
Outcome read_into(Json& value, std::vector<T>& target) {
  target.clear();
  return read_elements(value, [&](Json& element) { return read_into(element, target.emplace_back()); });
}

template <typename T, typename Order>
Outcome read_into(Json& value, std::map<std::string, T, Order>& target) {
  target.clear();
  return read_members(value,
                      [&](const std::string& key, Json& member) { return read_into(member, target[key]); });
}

template <Record Owner, typename T>
[[nodiscard]] Field field_of(std::string_view key, T& target) {
  bool has_default = false;
  if constexpr (requires { Owner::k_defaulted_keys; }) {
    has_default = std::ranges::count(Owner::k_defaulted_keys, key) > 0;
  }
  constexpr bool is_optional = requires {
    target.has_value();
  };
  return {key, is_optional, has_default, [&target](Json& value) { return read_into(value, target); }};
}

template <Record T>
Outcome read_into(Json& value, T& target) {
  auto key = record_keys<T>().begin();
  const auto fields =
      std::apply([&](auto&... field) { return std::array{field_of<T>(*key++, field)...}; }, target.fields());
  return read_record(value, T::k_record_name, fields);
}

}  // namespace json_reading

/// Reads `value` strictly as a flag, number, text, optional, list, map, record or `Json`, moving its texts
/// and bytes out. Nothing is converted between kinds, and an integer must fit `T` and have no fraction or
/// exponent. A record is an object (unknown keys are skipped; a repeated or a missing key fails) or an array
/// of its values in field order. The first mismatch is the error.
template <typename T>
[[nodiscard]] Result<T> read_json(Json&& value) {
  T target{};
  using json_reading::read_into;  // beside the overloads declared with a record of its own
  if (auto outcome = read_into(value, target); !outcome) return fail(outcome.error().message);
  return Result<T>(std::in_place, std::move(target));
}

/// Parses `text` and reads it by the rules of `read_json`. Every error ends in " at line L column C".
template <typename T>
[[nodiscard]] Result<T> read_json_text(std::string_view text) {
  T target{};
  EK_TRY(json_reading::read_document(text, [&](Json& value) {
    using json_reading::read_into;
    return read_into(value, target);
  }));
  return Result<T>(std::in_place, std::move(target));
}

}  // namespace emberkeep
