/*
 * Closes, replaces and writes to an owned descriptor, where -1 stands for none.
 */
#include "platform/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"

namespace emberkeep {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed before it is overwritten, or it would leak.
    close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

void FileDescriptor::close() {
  // The field becomes -1 before the close, so a second call finds nothing to close.
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

Result<> FileDescriptor::write_all(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written >= 0) {
      // After a short write, say 3 of 10 bytes, the loop goes on with the 7 left.
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (errno != EINTR) {
      return fail(last_os_error_text());
    }
  }
  return {};
}

}  // namespace emberkeep
