/*
 * Sits between the program and four C library calls by way of the linker's symbol wrapping: calls
 * to write, fsync, rename and unlink arrive in the __wrap_ functions. These ask the test's hooks,
 * then either go on to the __real_ function or return -1 with errno set, as a failing disk would.
 */
#include "disk_calls.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace emberkeep::test {

std::function<bool(std::string_view call)> before_disk_call;
std::function<bool(std::string_view to)> before_rename;

namespace {

bool may_call(std::string_view call) {
  if (!before_disk_call || before_disk_call(call)) return true;
  errno = EIO;
  return false;
}

}  // namespace
}  // namespace emberkeep::test

using emberkeep::test::may_call;

extern "C" {
decltype(write) __real_write;
decltype(fsync) __real_fsync;
decltype(rename) __real_rename;
decltype(unlink) __real_unlink;

ssize_t __wrap_write(int file, const void* bytes, size_t size) {
  // A capped write reports at most 400, so a caller with 1000 bytes has to loop: 400, 400, 200,
  // with the hook asked before each piece.
  return may_call("write") ? __real_write(file, bytes, std::min<size_t>(size, 400)) : -1;
}
int __wrap_fsync(int file) {
  return may_call("fsync") ? __real_fsync(file) : -1;
}
int __wrap_rename(const char* from, const char* to) {
  // This hook is asked first; when it refuses, before_disk_call does not hear of the rename.
  if (emberkeep::test::before_rename && !emberkeep::test::before_rename(to)) {
    errno = EIO;
    return -1;
  }
  return may_call("rename") ? __real_rename(from, to) : -1;
}
int __wrap_unlink(const char* path) {
  return may_call("unlink") ? __real_unlink(path) : -1;
}
}
