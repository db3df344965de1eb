#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "commands/models/json_reader.h"
#include "commands/models/packed_json_text.h"
#include "platform/result.h"

namespace emberkeep {

/// What one call carries besides its name: a JSON object, or raw bytes that no command reads.
class Arguments {
 public:
  /// Fails when `text` is not JSON. An empty text, and a value that is no object, have no keys.
  [[nodiscard]] static Result<Arguments> from_json(std::string_view text);
  /// `from_json` of a text taken in as it arrived.
  [[nodiscard]] static Result<Arguments> from_json(PackedJsonText text);
  [[nodiscard]] static Arguments from_bytes() { return {}; }

  /// Moves the value of `key` out as a `T`. An absent key is none for an optional `T` and an error otherwise;
  /// every error names `command` and `key`.
  template <typename T>
  [[nodiscard]] Result<T> take(std::string_view command, std::string_view key) {
    constexpr bool is_optional = requires(T value) {
      value.has_value();
    };
    EK_TRY_ASSIGN(Json* const value, find(command, key, is_optional));
    if (value == nullptr) return Result<T>(std::in_place);
    auto result = read_json<T>(std::move(*value));
    if (!result) return invalid(command, key, result.error());
    return result;
  }

 private:
  Arguments() = default;

  [[nodiscard]] static Result<Arguments> holding(Result<Json> value);

  /// Null when an optional key is absent.
  [[nodiscard]] Result<Json*> find(std::string_view command, std::string_view key, bool is_optional);
  [[nodiscard]] static std::unexpected<std::string> invalid(std::string_view command, std::string_view key,
                                                            const std::string& cause);

  /// Null for raw bytes.
  std::shared_ptr<Json> value_;
};

}  // namespace emberkeep
