#pragma once

#include <windows.h>

#include <vector>

#include "platform/result.h"

namespace emberkeep::windows {

/// Sends Ctrl+C to every process of each console that one of `processes` is attached to, once per console,
/// as if it were typed there: a console program ends on it unless it handles it (a Java runtime runs its
/// shutdown hooks). A helper process (this executable in a hidden mode) visits the consoles, so that this
/// process's own console and its control handlers never change. Fails only when no console could be reached.
[[nodiscard]] Result<> interrupt_consoles_of(const std::vector<DWORD>& processes);

}  // namespace emberkeep::windows
