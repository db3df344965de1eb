#pragma once

#include <span>
#include <string>

#include "platform/files.h"

namespace emberkeep {

/// Ends the process at once. Nothing is destroyed, so threads that still run never see half-destroyed
/// objects.
[[noreturn]] void exit_process(int code);

/// Becomes a fresh run of `executable` with these arguments, keeping only the three standard streams.
/// Returns, with the cause, only when that fails.
[[nodiscard]] std::string restart_process(const Path& executable, std::span<const std::string> arguments);

}  // namespace emberkeep
