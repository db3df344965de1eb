/*
 * Joins a program and its arguments into one command line, escaping each argument by itself.
 */
#include "platform/windows_command_line.h"

#include <string_view>

namespace emberkeep {
namespace {

/// Backslashes are special only directly before a double quote, the enclosing one included.
std::string quote_argument(std::string_view argument) {
  std::string escaped;
  size_t backslashes = 0;
  for (const char character : argument) {
    // Doubles the backslashes already copied and adds one for the quote: `a\"b` becomes `a\\\"b`.
    if (character == '"') escaped.append(backslashes + 1, '\\');
    backslashes = character == '\\' ? backslashes + 1 : 0;
    escaped += character;
  }
  if (!argument.empty() && argument.find_first_of(" \t") == std::string_view::npos) return escaped;
  // Trailing backslashes are doubled so that they do not escape the closing quote: `my dir\`
  // becomes `"my dir\\"`.
  return "\"" + escaped.append(backslashes, '\\') + "\"";
}

}  // namespace

std::string windows_command_line(const Launch& launch) {
  std::string line = "\"" + launch.program + "\"";
  for (const std::string& argument : launch.arguments) line += " " + quote_argument(argument);
  return line;
}

}  // namespace emberkeep
