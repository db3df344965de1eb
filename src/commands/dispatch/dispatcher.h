#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "commands/dispatch/arguments.h"
#include "commands/dispatch/command_table.h"

namespace emberkeep {

/// One call from the page.
struct CommandRequest {
  std::string name;
  Arguments arguments;
  /// Takes the one answer, on whichever thread the command ran.
  std::function<void(Answer)> respond;
};

/// Carries calls to the rows of a command table. It keeps nothing between calls.
class Dispatcher {
 public:
  /// Starts its argument on a worker and returns at once.
  using SpawnTask = std::function<void(std::function<void()>)>;

  /// Throws `std::logic_error` when two rows have the same name.
  Dispatcher(const CommandTable& table, SpawnTask spawn_task);

  /// Runs a short command to its end or hands a long one to a worker; either answers exactly once, with an
  /// error text when an exception escapes its handler. False, without an answer, for an unknown name.
  [[nodiscard]] bool dispatch_command(const AppHandle& app, CommandRequest request) const;

 private:
  std::map<std::string_view, CommandRow> rows_;
  SpawnTask spawn_task_;
};

}  // namespace emberkeep
