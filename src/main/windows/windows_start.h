#pragma once

// What emberkeep.exe does first on Windows, before anything else of the program runs.
namespace emberkeep::windows {

/// Libraries loaded at run time come from System32 only, never from the executable's folder (a Downloads
/// folder may hold anything). The executable's own imports are held to System32 by its load configuration
/// (load_configuration.cpp).
void restrict_library_search();

/// Local times in Windows' own zone where TZ names one that the C runtime cannot read (zone_setting.h); done
/// before any thread starts.
void ignore_unreadable_zone();

/// A desktop program has no console; one run without a window prints to its parent's console when it was
/// started from one, unless its output was redirected (then it writes to the handles it was given).
void use_parent_console();

}  // namespace emberkeep::windows
