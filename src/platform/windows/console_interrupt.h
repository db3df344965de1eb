#pragma once

#include <windows.h>

#include <vector>

#include "platform/result.h"

namespace emberkeep::windows {

/// Sends Ctrl+C to every process of each console that one of `processes` is attached to, once per console,
/// as if it were typed there: a console program ends on it unless it handles it (a Java runtime runs its
/// shutdown hooks). This process lends itself to each console for the moment and ignores the Ctrl+C it gets
/// there; a console of its own is given up for that moment. Fails only when no console could be reached.
[[nodiscard]] Result<> interrupt_consoles_of(const std::vector<DWORD>& processes);

}  // namespace emberkeep::windows
