#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/runtime_config.h"
#include "platform/launch.h"

namespace emberkeep {

/// The chosen Java, trimmed; "java" when none is chosen.
[[nodiscard]] std::string java_program(const RuntimeConfig& config);

/// Splits options at white space outside double quotes, dropping the quotes and every empty piece.
[[nodiscard]] std::vector<std::string> split_extra_args(std::string_view text);

/// The memory and encoding options that come before the user's own.
[[nodiscard]] std::vector<std::string> standard_jvm_options(const RuntimeConfig& config);

/// The launch that runs the server's jar directly; `stream_options` go after the user's options.
[[nodiscard]] Launch build_java_command(const RuntimeConfig& config,
                                        const std::vector<std::string>& stream_options = {});

/// For a jar that the application starts itself with a Java of `major_version`: the options that make its
/// standard output and error UTF-8 whatever the console's code page (Java 19 and later; before 19 they
/// follow file.encoding).
[[nodiscard]] std::vector<std::string> utf8_stream_options(uint32_t major_version);

}  // namespace emberkeep
