#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/list_items.h"

namespace emberkeep {

inline constexpr std::chrono::seconds k_java_probe_limit{10};

/// Runs `program -version` and reads the answer. None when the program cannot be started, prints no quoted
/// version or outlasts `limit`. A bare name is looked up exactly as a server's launch looks it up.
[[nodiscard]] std::optional<JavaInstall> probe_java_runtime(
    const std::string& program, std::chrono::milliseconds limit = k_java_probe_limit);

/// What the `-version` output of `program` says; none when it holds no text between double quotes.
[[nodiscard]] std::optional<JavaInstall> read_java_version_output(const std::string& program,
                                                                  std::string_view output);

/// One number for each dot-separated piece of `version`; 0 for a piece that is not a number.
[[nodiscard]] std::vector<uint32_t> lenient_version_parts(std::string_view version);

}  // namespace emberkeep
