#include "platform/child_locale.h"

// Windows passes file names to programs as UTF-16 whatever the code page, so no launch needs a locale.
namespace emberkeep {

Launch with_usable_locale(Launch launch) {
  return launch;
}

}  // namespace emberkeep
