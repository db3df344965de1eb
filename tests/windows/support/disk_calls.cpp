// The Windows layer's calls that change the disk, wrapped by the linker (--wrap of their import entries), so
// that the hooks of fixtures/disk_calls reach them as they reach the POSIX calls on Linux: WriteFile is
// "write" (cut into pieces of 400 bytes), FlushFileBuffers "fsync", MoveFileExW "rename", DeleteFileW
// "unlink". A refused call fails as a device error, or as a full disk when the test chose ENOSPC. Writes to
// pipes (overlapped ones) pass untouched.
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "fixtures/disk_calls/disk_calls.h"
#include "platform/windows/wide_text.h"

namespace {

using emberkeep::test::before_disk_call;
using emberkeep::test::before_rename;

void set_refusal() {
  ::SetLastError(emberkeep::test::refused_disk_call_error == ENOSPC ? ERROR_DISK_FULL : ERROR_IO_DEVICE);
}

bool may_call(std::string_view call) {
  if (!before_disk_call || before_disk_call(call)) return true;
  set_refusal();
  return false;
}

}  // namespace

extern "C" {
extern decltype(&WriteFile) __real___imp_WriteFile;
extern decltype(&FlushFileBuffers) __real___imp_FlushFileBuffers;
extern decltype(&MoveFileExW) __real___imp_MoveFileExW;
extern decltype(&DeleteFileW) __real___imp_DeleteFileW;

namespace {

BOOL WINAPI write_file(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  if (overlapped != nullptr) return __real___imp_WriteFile(file, bytes, size, written, overlapped);
  return may_call("write") &&
         __real___imp_WriteFile(file, bytes, std::min<DWORD>(size, 400), written, nullptr);
}
BOOL WINAPI flush_file_buffers(HANDLE file) {
  return may_call("fsync") && __real___imp_FlushFileBuffers(file);
}
BOOL WINAPI move_file(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (before_rename && !before_rename(emberkeep::windows::utf8_of(to).value_or(""))) {
    set_refusal();
    return FALSE;
  }
  return may_call("rename") && __real___imp_MoveFileExW(from, to, flags);
}
BOOL WINAPI delete_file(LPCWSTR path) {
  return may_call("unlink") && __real___imp_DeleteFileW(path);
}

}  // namespace

decltype(&WriteFile) __wrap___imp_WriteFile = write_file;
decltype(&FlushFileBuffers) __wrap___imp_FlushFileBuffers = flush_file_buffers;
decltype(&MoveFileExW) __wrap___imp_MoveFileExW = move_file;
decltype(&DeleteFileW) __wrap___imp_DeleteFileW = delete_file;
}
