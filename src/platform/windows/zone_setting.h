#pragma once

#include <stdlib.h>
#include <windows.h>

#include <cctype>
#include <cstring>

namespace emberkeep::windows {

/// Whether the C runtime reads `zone` as the user means it: a name of three letters or more with an offset
/// ("KST-9", "EST5EDT", "UTC0"), or a bare name of UTC itself. A zone name of the IANA database
/// ("Asia/Seoul", "Japan"), which other programs understand, is not one: the runtime would count in UTC.
inline bool is_c_runtime_zone(const char* zone) {
  std::size_t letters = 0;
  while (std::isalpha(static_cast<unsigned char>(zone[letters])) != 0) ++letters;
  if (letters < 3) return false;
  if (zone[letters] == '\0') {
    return _stricmp(zone, "UTC") == 0 || _stricmp(zone, "GMT") == 0 || _stricmp(zone, "UCT") == 0;
  }
  const char offset = zone[letters];
  return (offset == '+' || offset == '-' || std::isdigit(static_cast<unsigned char>(offset)) != 0) &&
         std::strpbrk(zone, "/\\") == nullptr;
}

/// Takes a TZ that the C runtime cannot read out of the runtime's copy of the environment, so that its local
/// time is Windows' own; the process's environment, which programs started later inherit, keeps it.
inline void ignore_unreadable_zone_setting() {
  const char* zone = std::getenv("TZ");
  if (zone == nullptr || *zone == '\0' || is_c_runtime_zone(zone)) return;
  wchar_t kept[256] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"TZ", kept, 256);
  ::_putenv_s("TZ", "");
  if (length > 0 && length < 256) ::SetEnvironmentVariableW(L"TZ", kept);
}

}  // namespace emberkeep::windows
