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
/// Marks the new run, so that `take_restart_mark` tells it that it follows this one.
[[nodiscard]] std::string restart_process(const Path& executable, std::span<const std::string> arguments);

/// Whether this run was begun by `restart_process`. Takes the mark away, so that programs this run starts
/// (and a later run of its own) do not inherit it.
[[nodiscard]] bool take_restart_mark();

}  // namespace emberkeep
