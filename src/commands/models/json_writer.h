#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/models/json_fwd.h"
#include "commands/models/record.h"

namespace emberkeep {

/// Appends `value` to `json` as a JSON string, the way `JsonWriter` writes it.
void append_json_text(std::string& json, std::string_view value);

/// A record member whose key is left out, instead of written as null, while it has no value.
template <typename T>
struct Omissible : std::optional<T> {
  using std::optional<T>::optional;
  Omissible() = default;
  Omissible(std::optional<T> value) : std::optional<T>(std::move(value)) {}  // NOLINT: implicit on purpose
  using std::optional<T>::operator=;
};

/// Writes flags, numbers, texts, optionals, lists, maps, records and `Json` values as JSON text.
/// It cannot fail: bytes that are not UTF-8 become U+FFFD and a number that is not finite becomes null.
class JsonWriter {
 public:
  enum class Style { Compact, Pretty };

  explicit JsonWriter(Style style) : style_(style) {}

  template <std::integral T>
  void write(T value) {
    if constexpr (std::same_as<T, bool>) {
      text_ += value ? "true" : "false";
    } else {
      text_ += std::to_string(value);
    }
  }
  void write(double value);
  void write(std::string_view value);
  void write(std::nullopt_t) { text_ += "null"; }
  void write(const std::same_as<Json> auto& value) { write_any(value); }

  /// A value of a type of its own, through the `write_json(JsonWriter&, const T&)` declared beside the type.
  template <typename T>
  requires requires(JsonWriter& writer, const T& value) { write_json(writer, value); }
  void write(const T& value) { write_json(*this, value); }

  template <typename T>
  void write(const std::optional<T>& value) {
    value ? write(*value) : write(std::nullopt);
  }

  template <typename T>
  void write(const std::vector<T>& list) {
    open('[');
    for (const T& element : list) write_element(element);
    close(']');
  }

  template <typename T, typename Order>
  void write(const std::map<std::string, T, Order>& map) {
    open('{');
    for (const auto& [key, value] : map) write_member(key, value);
    close('}');
  }

  template <Record T>
  void write(const T& record) {
    open('{');
    auto key = record_keys<T>().begin();
    std::apply([&](const auto&... field) { (write_member(*key++, field), ...); }, record.fields());
    close('}');
  }

  [[nodiscard]] std::string take_text() { return std::move(text_); }

 private:
  void write_element(const auto& value) {
    begin_item();
    write(value);
  }
  void write_member(std::string_view key, const auto& value) {
    write_element(key);
    text_ += style_ == Style::Pretty ? ": " : ":";
    write(value);
  }
  template <typename T>
  void write_member(std::string_view key, const Omissible<T>& value) {
    if (value) write_member(key, *value);
  }
  void write_any(const Json& value);
  void open(char bracket);
  void close(char bracket);
  void begin_item();
  void break_line();

  Style style_;
  std::string text_;
  size_t depth_ = 0;
  bool container_is_empty_ = false;
};

/// `value` without any white space: the form of command results and event payloads.
[[nodiscard]] std::string to_compact_json(const auto& value) {
  JsonWriter writer(JsonWriter::Style::Compact);
  writer.write(value);
  return writer.take_text();
}

/// `value` with two spaces per level and no final line break: the form of the application's own files.
[[nodiscard]] std::string to_pretty_json(const auto& value) {
  JsonWriter writer(JsonWriter::Style::Pretty);
  writer.write(value);
  return writer.take_text();
}

}  // namespace emberkeep
