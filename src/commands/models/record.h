#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

/// Gives the enclosing struct its JSON form, for both `to_compact_json` and `read_json`: the listed fields in
/// the listed order, each under the camelCase form of its name. Also makes the struct comparable.
///
///   struct Player {
///     std::string display_name;         // "displayName", required
///     std::optional<std::string> uuid;  // absent or null reads as none
///     bool online = true;
///
///     EK_RECORD(Player, display_name, uuid, online);
///     static constexpr std::array k_defaulted_keys{"online"};  // absent keeps the field's initial value
///   };
#define EK_RECORD(Type, ...)                                      \
  static constexpr std::string_view k_record_name = #Type;        \
  static constexpr std::string_view k_field_names = #__VA_ARGS__; \
  auto fields() {                                                 \
    return std::tie(__VA_ARGS__);                                 \
  }                                                               \
  auto fields() const {                                           \
    return std::tie(__VA_ARGS__);                                 \
  }                                                               \
  bool operator==(const Type&) const = default

namespace emberkeep {

/// A struct declared with `EK_RECORD`.
template <typename T>
concept Record = requires {
  T::k_field_names;
};

/// "ram_mb, port" gives "ramMb" and "port".
[[nodiscard]] std::vector<std::string> keys_of_field_names(std::string_view field_names);

/// The JSON keys of a record, in field order.
template <Record T>
[[nodiscard]] const std::vector<std::string>& record_keys() {
  // Never destroyed: other threads may still write records while the process exits.
  static const auto& keys = *new std::vector<std::string>(keys_of_field_names(T::k_field_names));
  return keys;
}

}  // namespace emberkeep
