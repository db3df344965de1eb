#pragma once

#include "platform/files.h"
#include "platform/result.h"

// Windows keeps no IANA zone database, so the application ships one (the IANA text files and CLDR's
// windowsZones.xml) and points the date library at it before the first zone is looked up.
namespace emberkeep::windows {

/// "tzdata" beside the executable, where the package puts the zone files.
[[nodiscard]] Result<Path> shipped_zone_folder();

/// Makes the date library read its zones from `folder` from now on. Fails when the folder lacks the files,
/// or when the library, which opens files by narrow names, cannot be given a name for it.
[[nodiscard]] Result<> use_zone_files(const Path& folder);

/// `use_zone_files(shipped_zone_folder())`.
[[nodiscard]] Result<> use_shipped_zone_files();

}  // namespace emberkeep::windows
