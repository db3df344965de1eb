#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/result.h"

namespace emberkeep {

#ifdef _WIN32
/// A named mutex whose name comes from the data root's final path (case folded, links resolved), so that
/// every spelling of one data root is one lock. Taken and given back by the same thread: the main thread.
/// The system gives it up when its process ends, also by a crash.
class InstanceLock {
 public:
  /// Waits no longer than `patience`; none when another process holds the lock all that time. Where no
  /// mutex can be made, holds nothing.
  [[nodiscard]] static std::optional<InstanceLock> try_lock(const Path& root,
                                                            std::chrono::milliseconds patience);

  InstanceLock(InstanceLock&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  ~InstanceLock();

 private:
  explicit InstanceLock(void* mutex) : mutex_(mutex) {}
  void* mutex_ = nullptr;
};

/// The mutex's name for the existing folder `root`; also the title of the run's session window.
[[nodiscard]] std::wstring instance_mutex_name(const Path& root);

/// Asks the run with a desktop that holds the data root to open its page in the browser again; false when
/// none can be reached (it runs without a window, hangs, or belongs to another user).
[[nodiscard]] bool show_page_of_running_instance();
#else
using InstanceLock = FolderLock;
#endif

/// Makes this run the only one on its data root for as long as the lock lives: fails, with a cause for the
/// user, when another run holds the data root; the cause points a run `with_desktop` to the running window
/// and one without to the page whose address the first run printed. A run begun by a restart waits a while
/// for its predecessor's lock instead. Creates the data root when it is missing; where it cannot be locked,
/// holds nothing.
[[nodiscard]] Result<InstanceLock> lock_data_root(bool with_desktop);

}  // namespace emberkeep
