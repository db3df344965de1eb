/*
 * Locks a folder by holding `flock` on a descriptor of the folder itself, so the lock ends when
 * that descriptor is closed. The constructor waits without limit, while `try_lock` polls until its
 * deadline. A folder that cannot be opened or locked still yields an object, which holds no lock.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace emberkeep {
namespace {

FileDescriptor open_folder(const Path& folder) {
  return FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

FolderLock::FolderLock(const Path& folder) : folder_(open_folder(folder)) {
  while (folder_ && ::flock(folder_.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
}

std::optional<FolderLock> FolderLock::try_lock(const Path& folder, std::chrono::milliseconds patience) {
  constexpr auto k_pause = std::chrono::milliseconds(50);
  FileDescriptor descriptor = open_folder(folder);
  if (!descriptor) return FolderLock(FileDescriptor());
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (::flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return FolderLock(FileDescriptor());  // a file system without locks
    // Tested after an attempt, so a `patience` of zero still tries once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(k_pause);
  }
  return FolderLock(std::move(descriptor));
}

}  // namespace emberkeep
