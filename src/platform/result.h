#pragma once

#include <expected>
#include <string>
#include <utility>

namespace emberkeep {

/// A value, or the text that tells the user why there is none.
template <typename T = void>
using Result = std::expected<T, std::string>;

/// A failed `Result` of any type.
[[nodiscard]] inline std::unexpected<std::string> fail(std::string text) {
  return std::unexpected(std::move(text));
}

}  // namespace emberkeep

/// Returns the error of `expression` from the enclosing function, if it has one.
#define EK_TRY(expression)                                                                   \
  do {                                                                                       \
    if (auto&& ek_tried = (expression); !ek_tried) return std::unexpected(ek_tried.error()); \
  } while (false)

/// Like `EK_TRY`, and otherwise moves the value into `target`: `EK_TRY_ASSIGN(auto server, find_server(id));`
#define EK_TRY_ASSIGN(target, expression) \
  EK_TRY_ASSIGN_AS(EK_CONCAT(ek_result_, __LINE__), target, expression)
#define EK_TRY_ASSIGN_AS(result, target, expression)              \
  auto result = (expression);                                     \
  if (!result) return std::unexpected(std::move(result).error()); \
  target = *std::move(result)
#define EK_CONCAT(a, b) EK_CONCAT_EXPANDED(a, b)
#define EK_CONCAT_EXPANDED(a, b) a##b
