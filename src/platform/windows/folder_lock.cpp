#include "platform/folder_lock.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cwctype>
#include <string>
#include <thread>

#include "platform/windows/handle.h"

// Windows cannot lock a folder itself, so each folder has a lock file of its own in the user's temporary
// folder, named for the folder's final path (case folded, as Windows compares names); the folder itself gets
// no file. A process that ends releases its locks with its handles. The lock file stays: deleting it on
// release would let a waiter lock a file that a newer locker no longer finds under its name (a file deleted
// while open lingers, unnamed or pending, on Windows), and nobody can delete it while it is open, since no
// opener shares deletion. Its handle lives in a C runtime descriptor, as `FolderLock` holds one.
namespace emberkeep {
namespace {

constexpr auto k_pause = std::chrono::milliseconds(50);

/// The folder's final path (links and short names resolved, one spelling per folder); none when it is no
/// folder.
std::optional<std::wstring> final_path_of(const Path& folder) {
  windows::Handle handle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle.get(), &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::nullopt;
  }
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), path.data(),
                                                     static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return folder.wstring();  // a file system that cannot say: the path as given
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length + 1);
  }
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

std::wstring lock_file_name(std::wstring folder) {
  ::CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
  uint64_t hash = 14695981039346656037ULL;  // FNV-1a over the UTF-16 units
  for (const wchar_t unit : folder) {
    hash = (hash ^ static_cast<uint16_t>(unit)) * 1099511628211ULL;
  }
  wchar_t digits[17] = {};
  for (int index = 15; index >= 0; --index, hash >>= 4) digits[index] = L"0123456789abcdef"[hash & 15];
  return std::wstring(L"emberkeep-folder-") + digits + L".lock";
}

std::optional<Path> lock_file_of(const Path& folder) {
  const std::optional<std::wstring> final_path = final_path_of(folder);
  if (!final_path) return std::nullopt;
  wchar_t temporary[MAX_PATH + 2] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 2, temporary);
  if (length == 0 || length > MAX_PATH + 1) return std::nullopt;
  return Path(temporary) / lock_file_name(*final_path);
}

/// The open lock file, or an invalid handle. A program that scans or cleans the temporary folder may hold
/// the file for a moment: that is tried again a few times.
windows::Handle open_lock_file(const Path& file) {
  for (int attempt = 0;; ++attempt) {
    windows::Handle handle(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = ::GetLastError();
    if (handle || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 20) {
      return handle;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool lock(HANDLE file, bool wait) {
  OVERLAPPED whole{};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return ::LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

FileDescriptor descriptor_of(windows::Handle handle) {
  const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_BINARY | _O_RDWR);
  if (descriptor < 0) return FileDescriptor();
  (void)handle.release();
  return FileDescriptor(descriptor);
}

}  // namespace

FolderLock::FolderLock(const Path& folder) {
  const std::optional<Path> file = lock_file_of(folder);
  if (!file) return;
  windows::Handle handle = open_lock_file(*file);
  if (handle && lock(handle.get(), true)) folder_ = descriptor_of(std::move(handle));
}

std::optional<FolderLock> FolderLock::try_lock(const Path& folder, std::chrono::milliseconds patience) {
  const std::optional<Path> file = lock_file_of(folder);
  if (!file) return FolderLock(FileDescriptor());
  windows::Handle handle = open_lock_file(*file);
  if (!handle) return FolderLock(FileDescriptor());
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!lock(handle.get(), false)) {
    if (::GetLastError() != ERROR_LOCK_VIOLATION) return FolderLock(FileDescriptor());
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(k_pause);
  }
  return FolderLock(descriptor_of(std::move(handle)));
}

}  // namespace emberkeep
