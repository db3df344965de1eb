#pragma once

#include <httplib.h>  // socket_t

#include <vector>

namespace emberkeep {

/// Tells one thread which of its sockets have something to read (or have been closed by their peer), and
/// lets any other thread wake it.
class SocketWatcher {
 public:
  SocketWatcher();
  SocketWatcher(const SocketWatcher&) = delete;
  ~SocketWatcher();

  /// False when the socket cannot be watched.
  [[nodiscard]] bool add(socket_t socket);
  void remove(socket_t socket);

  /// Waits up to `timeout_ms` and gives the sockets that are ready; also returns, perhaps with none, once
  /// woken.
  [[nodiscard]] std::vector<socket_t> wait(int timeout_ms);

  /// From any thread.
  void wake();

 private:
#ifdef _WIN32
  std::vector<socket_t> watched_;
  socket_t wake_ = INVALID_SOCKET;
#else
  int epoll_ = -1;
  int wake_ = -1;
#endif
};

}  // namespace emberkeep
