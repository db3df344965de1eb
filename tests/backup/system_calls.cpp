// The system calls that the backup tests stand between: the POSIX platform layer's, wrapped by the linker.
#include <unistd.h>

#include <cerrno>

#include "backup/backup_test.h"

namespace emberkeep::test {
namespace {

bool may_call(std::string_view call) {
  if (!before_system_call || before_system_call(call)) return true;
  errno = EIO;
  return false;
}

}  // namespace
}  // namespace emberkeep::test

extern "C" {
decltype(write) __real_write;
decltype(rename) __real_rename;
decltype(unlink) __real_unlink;
decltype(rmdir) __real_rmdir;
decltype(copy_file_range) __real_copy_file_range;

// The flush itself is the kernel's business and slow on a busy machine: the tests see only that it is asked
// for, and when.
int __wrap_syncfs(int) {
  return emberkeep::test::may_call("syncfs") ? 0 : -1;
}
int __wrap_fsync(int) {
  return emberkeep::test::may_call("fsync") ? 0 : -1;
}

ssize_t __wrap_write(int file, const void* bytes, size_t size) {
  return emberkeep::test::may_call("write") ? __real_write(file, bytes, size) : -1;
}
int __wrap_rename(const char* from, const char* to) {
  return emberkeep::test::may_call("rename") ? __real_rename(from, to) : -1;
}
int __wrap_unlink(const char* path) {
  return emberkeep::test::may_call("unlink") ? __real_unlink(path) : -1;
}
int __wrap_rmdir(const char* path) {
  return emberkeep::test::may_call("rmdir") ? __real_rmdir(path) : -1;
}
ssize_t __wrap_copy_file_range(int from, off64_t* from_offset, int to, off64_t* to_offset, size_t size,
                               unsigned flags) {
  return emberkeep::test::may_call("copy_file_range")
             ? __real_copy_file_range(from, from_offset, to, to_offset, size, flags)
             : -1;
}
}
