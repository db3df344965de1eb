#include "platform/regular_file.h"

#include <fcntl.h>

#include <system_error>

#include "platform/os_error.h"

namespace emberkeep {

FileDescriptor open_for_reading(const Path& path) {
  return FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

Result<struct stat> regular_file_status(const FileDescriptor& file) {
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0) return fail(last_os_error_text());
  if (S_ISDIR(status.st_mode)) return fail(os_error_text(std::make_error_code(std::errc::is_a_directory)));
  if (!S_ISREG(status.st_mode)) return fail(os_error_text(std::make_error_code(std::errc::invalid_argument)));
  if (const int flags = ::fcntl(file.get(), F_GETFL);
      flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return fail(last_os_error_text());
  }
  return status;
}

}  // namespace emberkeep
