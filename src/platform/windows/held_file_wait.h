#pragma once

#include <windows.h>

#include <functional>

// For the platform layer's own use.
namespace emberkeep::windows {

/// Calls `attempt` again, 10 ms apart and for up to about a second, while it fails with the sharing violation
/// or denied access that a handle held for a moment gives (a virus scanner, the search indexer or a sync
/// client glancing at a file, or at a file inside a folder), unless `may_wait`, asked with the error after
/// each such failure, says that waiting cannot help. Answers whether an attempt succeeded; after a failure
/// GetLastError tells why.
[[nodiscard]] bool retry_while_held(const std::function<bool()>& attempt,
                                    const std::function<bool(DWORD error)>& may_wait = nullptr);

}  // namespace emberkeep::windows
