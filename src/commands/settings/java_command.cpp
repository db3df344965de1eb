/*
 * Builds the program and argument list that start a server's jar. The standard options come first,
 * then the user's, then the stream options, and last the jar with its own arguments.
 */
#include "commands/settings/java_command.h"

#include "commands/models/text.h"

namespace emberkeep {

std::string java_program(const RuntimeConfig& config) {
  if (!config.java_path || is_blank(*config.java_path)) return "java";
  return std::string(trim(*config.java_path));
}

std::vector<std::string> split_extra_args(std::string_view text) {
  // Starts with one empty token so that back() is valid from the first character on.
  std::vector<std::string> tokens(1);
  bool is_quoted = false;
  while (!text.empty()) {
    const Utf8Character character = first_character(text);
    if (character.value == '"') {
      is_quoted = !is_quoted;
    } else if (!is_quoted && is_white_space(character.value)) {
      // A run of spaces leaves empty tokens, erased at the end: -Da="x y"  -Db gives "-Da=x y" and
      // "-Db". An unclosed quote makes the rest of the text one token.
      tokens.emplace_back();
    } else {
      tokens.back() += text.substr(0, character.size);
    }
    text.remove_prefix(character.size);
  }
  std::erase(tokens, "");
  return tokens;
}

std::vector<std::string> standard_jvm_options(const RuntimeConfig& config) {
  const std::string heap = std::to_string(config.ram_mb) + "M";
  // The same size for both, so the heap starts at its maximum.
  std::vector<std::string> options{"-Xms" + heap, "-Xmx" + heap};
  if (config.pre_touch_memory) options.emplace_back("-XX:+AlwaysPreTouch");
  if (!is_blank(config.encoding)) options.push_back("-Dfile.encoding=" + std::string(trim(config.encoding)));
  return options;
}

Launch build_java_command(const RuntimeConfig& config, const std::vector<std::string>& stream_options) {
  std::vector<std::string> arguments = standard_jvm_options(config);
  for (std::string& option : split_extra_args(config.extra_args)) arguments.push_back(std::move(option));
  arguments.insert(arguments.end(), stream_options.begin(), stream_options.end());
  // Java hands whatever follows the jar name to the server, so every JVM option has to stand
  // before "-jar".
  arguments.insert(arguments.end(), {"-jar", config.jar_name});
  if (config.nogui) arguments.emplace_back("nogui");
  return {.program = java_program(config), .arguments = std::move(arguments)};
}

std::vector<std::string> utf8_stream_options(uint32_t major_version) {
  if (major_version < 19) return {};
  return {"-Dstdout.encoding=UTF-8", "-Dstderr.encoding=UTF-8"};
}

}  // namespace emberkeep
