#include "commands/settings/start_script.h"

#include "commands/models/text.h"
#include "commands/settings/java_command.h"
#include "commands/storage/atomic_write.h"
#include "platform/console_text.h"

namespace emberkeep {
namespace {

/// A script always names an encoding.
RuntimeConfig with_encoding(RuntimeConfig config) {
  if (is_blank(config.encoding)) config.encoding = "UTF-8";
  return config;
}

std::string quote_for_sh(std::string_view text) {
  return "'" + replace_all(text, "'", R"('\'')") + "'";
}

constexpr std::string_view k_bat_first_line = "@echo off\r\n";

}  // namespace

std::string start_bat_text(const RuntimeConfig& config) {
  std::string command = "\"" + java_program(config) + "\" ";
  command += join(standard_jvm_options(with_encoding(config)), " ");
  if (!is_blank(config.extra_args)) command.append(" ").append(trim(config.extra_args));
  command += " -jar \"" + config.jar_name + "\"";
  if (config.nogui) command += " nogui";
  return std::string(k_bat_first_line) + "cd /d \"%~dp0\"\r\n" + command + "\r\npause\r\n";
}

std::string start_bat_bytes(const RuntimeConfig& config, const BatchFileEncoding& encode) {
  const std::string text = start_bat_text(config);
  if (std::optional<std::string> encoded = encode(text)) return *std::move(encoded);
  // cmd reads a batch file one line at a time, each in the code page current at that moment.
  return std::string(k_bat_first_line) + "chcp 65001 >nul\r\n" + text.substr(k_bat_first_line.size());
}

std::string start_sh_text(const RuntimeConfig& config) {
  const Launch launch = build_java_command(with_encoding(config));
  std::string command = quote_for_sh(launch.program);
  for (const std::string& argument : launch.arguments) command += " " + quote_for_sh(argument);
  return "#!/bin/sh\ncd \"$(dirname \"$0\")\" || exit 1\nexec " + command + "\n";
}

Result<> write_start_script(const Path& server_folder, const RuntimeConfig& config) {
  EK_TRY(write_file_atomic(server_folder / "start.bat", start_bat_bytes(config, batch_file_text_of)));
  const Path start_sh = server_folder / "start.sh";
  EK_TRY(write_file_atomic(start_sh, start_sh_text(config)));
  // Some drives keep no permissions; there the script still runs as `sh start.sh`.
  std::ignore = make_executable(start_sh);
  return {};
}

}  // namespace emberkeep
