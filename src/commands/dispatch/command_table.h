#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace emberkeep {

class AppHandle;
class Arguments;

enum class ExecutionClass {
  /// On the main thread, one command at a time.
  Main,
  /// On a worker, beside other commands.
  Task,
};

/// A command's result as compact JSON, or its error text.
using Answer = Result<std::string>;

/// One command that the page can call. Rows are made with "commands/dispatch/binding.h".
struct CommandRow {
  std::string_view name;
  ExecutionClass runs;
  /// Reads the arguments in order and calls the handler.
  std::function<Answer(const AppHandle&, Arguments&)> run;
};

using CommandTable = std::vector<CommandRow>;

}  // namespace emberkeep
