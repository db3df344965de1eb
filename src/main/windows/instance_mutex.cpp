#include <windows.h>

#include <cstdint>
#include <string>

#include "main/instance_lock.h"
#include "platform/windows/handle.h"

namespace emberkeep {
namespace {

/// The folder's final path, or the full path as given where it cannot be opened.
std::wstring final_path_of(const Path& folder) {
  const windows::Handle handle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  std::wstring path(MAX_PATH, L'\0');
  while (handle) {
    const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), path.data(),
                                                     static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) break;
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length + 1);
  }
  const DWORD length =
      ::GetFullPathNameW(folder.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
  if (length == 0) return folder.wstring();
  if (length >= path.size()) {
    path.resize(length);
    ::GetFullPathNameW(folder.c_str(), length, path.data(), nullptr);
  }
  path.resize(::wcslen(path.c_str()));
  return path;
}

}  // namespace

// A mutex name may not hold "\" beyond its namespace, so the path is hashed (FNV-1a, 64 bits, over the
// case-folded UTF-16 units). The session's namespace: a data root belongs to one user.
std::wstring instance_mutex_name(const Path& root) {
  std::wstring folder = final_path_of(root);
  while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  ::CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
  uint64_t hash = 14695981039346656037ULL;
  for (const wchar_t unit : folder) hash = (hash ^ static_cast<uint16_t>(unit)) * 1099511628211ULL;
  wchar_t digits[17] = {};
  for (int index = 15; index >= 0; --index, hash >>= 4) digits[index] = L"0123456789abcdef"[hash & 15];
  return std::wstring(L"Local\\emberkeep-instance-") + digits;
}

std::optional<InstanceLock> InstanceLock::try_lock(const Path& root, std::chrono::milliseconds patience) {
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, instance_mutex_name(root).c_str());
  if (mutex == nullptr) {
    // Only another user's run in this session can have made the name unreachable.
    if (::GetLastError() == ERROR_ACCESS_DENIED) return std::nullopt;
    return InstanceLock(nullptr);
  }
  // An abandoned mutex belonged to a run that ended without giving it back: it is this run's now.
  const DWORD waited = ::WaitForSingleObject(mutex, static_cast<DWORD>(patience.count()));
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    ::CloseHandle(mutex);
    return std::nullopt;
  }
  return InstanceLock(mutex);
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    InstanceLock released(std::move(*this));
    mutex_ = std::exchange(other.mutex_, nullptr);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (mutex_ == nullptr) return;
  ::ReleaseMutex(mutex_);
  ::CloseHandle(mutex_);
}

}  // namespace emberkeep
