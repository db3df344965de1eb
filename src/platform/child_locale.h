#pragma once

#include "platform/launch.h"

namespace emberkeep {

/// `launch`, given a UTF-8 locale when the one it would inherit knows only ASCII: none is set (as in a
/// service or a container), or it is not installed. Java cannot open a jar in a folder with a Korean name
/// under such a locale. A launch that sets LC_ALL itself is left alone.
[[nodiscard]] Launch with_usable_locale(Launch launch);

}  // namespace emberkeep
