/*
 * Formats error codes as text; `last_os_error_text` must run before another call can overwrite
 * `errno`.
 */
#include "platform/os_error.h"

#include <cerrno>

namespace emberkeep {

std::string os_error_text(std::error_code error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::string last_os_error_text() {
  return os_error_text({errno, std::generic_category()});
}

}  // namespace emberkeep
