#pragma once

#include <functional>
#include <string_view>

namespace emberkeep::test {

/// Runs before each system call that changes the disk (write, fsync, rename, unlink) while it is set; false
/// makes the call fail with EIO. Writes are cut into pieces of 400 bytes, so that a file is caught half
/// written.
extern std::function<bool(std::string_view call)> before_disk_call;

/// Runs before each rename while it is set, with the path renamed to; false makes it fail with EIO.
extern std::function<bool(std::string_view to)> before_rename;

}  // namespace emberkeep::test
