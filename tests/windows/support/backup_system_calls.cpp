// The Windows layer's calls that the backup tests stand between, wrapped by the linker (--wrap of their
// import entries) as tests/backup/system_calls.cpp wraps the POSIX ones: WriteFile is "write",
// FlushFileBuffers "fsync", MoveFileExW "rename", DeleteFileW "unlink", RemoveDirectoryW "rmdir". A refused
// call fails as a device error. Writes to pipes (overlapped ones) pass untouched.
#include <windows.h>

#include "backup/backup_test.h"

namespace {

bool may_call(std::string_view call) {
  using emberkeep::test::before_system_call;
  if (!before_system_call || before_system_call(call)) return true;
  ::SetLastError(ERROR_IO_DEVICE);
  return false;
}

}  // namespace

extern "C" {
extern decltype(&WriteFile) __real___imp_WriteFile;
extern decltype(&FlushFileBuffers) __real___imp_FlushFileBuffers;
extern decltype(&MoveFileExW) __real___imp_MoveFileExW;
extern decltype(&DeleteFileW) __real___imp_DeleteFileW;
extern decltype(&RemoveDirectoryW) __real___imp_RemoveDirectoryW;

namespace {

BOOL WINAPI write_file(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  if (overlapped != nullptr) return __real___imp_WriteFile(file, bytes, size, written, overlapped);
  return may_call("write") && __real___imp_WriteFile(file, bytes, size, written, nullptr);
}
BOOL WINAPI flush_file_buffers(HANDLE file) {
  return may_call("fsync") && __real___imp_FlushFileBuffers(file);
}
BOOL WINAPI move_file(LPCWSTR from, LPCWSTR to, DWORD flags) {
  return may_call("rename") && __real___imp_MoveFileExW(from, to, flags);
}
BOOL WINAPI delete_file(LPCWSTR path) {
  return may_call("unlink") && __real___imp_DeleteFileW(path);
}
BOOL WINAPI remove_directory(LPCWSTR path) {
  return may_call("rmdir") && __real___imp_RemoveDirectoryW(path);
}

}  // namespace

decltype(&WriteFile) __wrap___imp_WriteFile = write_file;
decltype(&FlushFileBuffers) __wrap___imp_FlushFileBuffers = flush_file_buffers;
decltype(&MoveFileExW) __wrap___imp_MoveFileExW = move_file;
decltype(&DeleteFileW) __wrap___imp_DeleteFileW = delete_file;
decltype(&RemoveDirectoryW) __wrap___imp_RemoveDirectoryW = remove_directory;
}
