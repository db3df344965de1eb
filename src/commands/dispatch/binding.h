#pragma once

#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "commands/dispatch/app_handle.h"
#include "commands/dispatch/arguments.h"
#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// The machinery behind `main_command` and `task_command`, which are at the end of this file.
namespace binding {

template <typename Parameter, typename T>
concept Is = std::same_as<std::remove_cvref_t<Parameter>, T>;

template <typename Parameter>
constexpr bool k_is_supplied = Is<Parameter, AppHandle> || Is<Parameter, AppState>;

/// The type that is read from JSON for a parameter.
template <typename Parameter>
using Owned =
    std::conditional_t<Is<Parameter, std::string_view>, std::string, std::remove_cvref_t<Parameter>>;

template <typename T>
Answer to_answer(const T& value) {
  return to_compact_json(value);
}

template <typename T>
Answer to_answer(const Result<T>& result) {
  EK_TRY(result);
  if constexpr (std::is_void_v<T>) {
    return "true";
  } else {
    return to_compact_json(*result);
  }
}

/// One call on its way to its handler.
struct Call {
  std::string_view command;
  const AppHandle& app;
  Arguments& arguments;
  const std::string_view* next_key;

  /// Adds one more value to `values` until the handler has all it takes, and then calls it.
  template <typename Return, typename... Parameters, typename... Values>
  Answer complete(Return (*handler)(Parameters...), Values&&... values) {
    if constexpr (sizeof...(Values) < sizeof...(Parameters)) {
      using Next = std::tuple_element_t<sizeof...(Values), std::tuple<Parameters...>>;
      if constexpr (Is<Next, AppHandle>) {
        return complete(handler, std::forward<Values>(values)..., app);
      } else if constexpr (Is<Next, AppState>) {
        return complete(handler, std::forward<Values>(values)..., app.state());
      } else {
        auto value = arguments.take<Owned<Next>>(command, *next_key++);
        EK_TRY(value);
        return complete(handler, std::forward<Values>(values)..., *std::move(value));
      }
    } else if constexpr (std::is_void_v<Return>) {
      handler(std::forward<Values>(values)...);
      return "true";
    } else {
      return to_answer(handler(std::forward<Values>(values)...));
    }
  }
};

template <typename Return, typename... Parameters, typename... Keys>
CommandRow make_row(std::string_view name, ExecutionClass runs, Return (*handler)(Parameters...),
                    Keys... keys) {
  static_assert(sizeof...(Keys) == (size_t{!k_is_supplied<Parameters>} + ... + 0),
                "give one key for each parameter other than the application handle and the state");
  const std::array<std::string_view, sizeof...(Keys)> key_list{keys...};
  return {name, runs, [name, handler, key_list](const AppHandle& app, Arguments& arguments) {
            return Call{name, app, arguments, key_list.data()}.complete(handler);
          }};
}

}  // namespace binding

/// The row of a short command, bound to a free function (or to a lambda without captures, written `+[]...`):
///
///     main_command("send_command", send_command, "serverId", "commandLine")
///
/// Parameters of type `const AppHandle&` and `AppState&` are supplied. Every other one is read from the next
/// key as its own type; a `std::optional` may be absent or null. The handler returns a value that
/// `to_compact_json` writes, or a `Result` of one; `void` and `Result<>` answer `true`.
[[nodiscard]] CommandRow main_command(const char* name, auto* handler,
                                      std::same_as<const char*> auto... keys) {
  return binding::make_row(name, ExecutionClass::Main, handler, keys...);
}

/// Like `main_command`, for a long command: it runs on a worker, where it may block, and answers when it
/// ends.
[[nodiscard]] CommandRow task_command(const char* name, auto* handler,
                                      std::same_as<const char*> auto... keys) {
  return binding::make_row(name, ExecutionClass::Task, handler, keys...);
}

}  // namespace emberkeep
